/*
 * Computes a teen's streak in one pass over the record days, carrying the series length and the
 * freeze stock forward.
 */
#include "mood/MoodStreakRules.h"

#include <algorithm>

namespace MoodStreakRules {

Series evaluate(const QList<QDate> &recordDays, QDate today)
{
    Series series;
    int length = 0;
    int stock = 0;
    QDate last;
    for (const QDate &day : recordDays) {
        if (day > today)
            break;
        if (last.isValid()) {
            // Days 1 to 10 give length 10 and stock 1. A record on day 12 misses one day and
            // spends the freeze, so length becomes 11. A next record on day 15 misses two with
            // stock 0 and restarts at 1.
            const qint64 missed = last.daysTo(day) - 1;
            if (missed > stock)
                length = 0;
            else
                stock -= int(missed);
        }
        ++length;
        if (length % freezeEvery == 0) {
            ++stock;
            ++series.freezesEarned;
        }
        series.bestStreak = std::max(series.bestStreak, length);
        series.surpriseReached = series.surpriseReached || length >= surpriseDays;
        last = day;
    }
    if (!last.isValid())
        return series;

    series.loggedToday = last == today;
    const int missedSoFar = int(std::max<qint64>(0, last.daysTo(today) - 1));
    if (missedSoFar > stock) {
        series.freezes = stock;
        return series;
    }
    series.streak = length;
    series.freezes = stock - missedSoFar;
    series.atRisk = !series.loggedToday && missedSoFar + 1 > stock;
    series.aliveUntil = last.addDays(1 + stock);
    return series;
}

} // namespace MoodStreakRules
