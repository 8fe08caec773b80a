#include "db/StoredTime.h"

namespace {

void putDigits(char *at, int width, int number)
{
    for (int i = width - 1; i >= 0; --i, number /= 10)
        at[i] = char('0' + number % 10);
}

} // namespace

// Written by hand: Qt's ISO formatting goes through printf and showed in the profile of every
// signed-in request, which stores or compares the current moment.
QString storedTime(const QDateTime &moment)
{
    const QDateTime utc = moment.toUTC();
    const QDate date = utc.date();
    if (!utc.isValid() || date.year() < 1 || date.year() > 9999)
        return utc.toString(Qt::ISODate); // beyond four-digit years: as Qt writes them
    const QTime time = utc.time();
    char text[] = "yyyy-MM-ddTHH:mm:ssZ";
    putDigits(text, 4, date.year());
    putDigits(text + 5, 2, date.month());
    putDigits(text + 8, 2, date.day());
    putDigits(text + 11, 2, time.hour());
    putDigits(text + 14, 2, time.minute());
    putDigits(text + 17, 2, time.second());
    return QString::fromLatin1(text, sizeof text - 1);
}

QString storedNow()
{
    return storedTime(QDateTime::currentDateTimeUtc());
}

QDateTime fromStoredTime(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}
