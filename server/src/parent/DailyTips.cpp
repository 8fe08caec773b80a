/*
 * Builds a parent's tip-of-the-day record by counting today as a visit in the cabinet store, then
 * picking the tip whose id equals the number of visit days so far, capped at the tip count.
 */
#include "parent/DailyTips.h"

#include <algorithm>

DailyTips::DailyTips(const Database &database)
    : m_store(database),
      m_clock(database)
{}

QJsonObject DailyTips::today(qint64 userId) const
{
    const int total = m_store.tipCount();
    // The programme's day in UTC, the calendar every instance shares.
    const int days = m_store.visitDay(userId, m_clock.now().toUTC().date());
    // With 30 tips, the 31st visit day gives days 31, index 30 and completed true. With no tips,
    // index is 0, so no tip is fetched and the text is empty.
    const int index = std::min(days, total);
    const bool completed = total > 0 && days > total;
    const std::optional<ParentTip> tip = index > 0 ? m_store.tip(index) : std::nullopt;
    return {{QStringLiteral("index"), index},
            {QStringLiteral("total"), total},
            {QStringLiteral("completed"), completed},
            {QStringLiteral("text"), tip ? tip->text : QString()},
            {QStringLiteral("completion_message"),
             QStringLiteral("Вы получили все %1 советов. Они остаются с вами: перечитывайте их, "
                            "когда захочется.")
                 .arg(total)},
            {QStringLiteral("preview"), false}};
}
