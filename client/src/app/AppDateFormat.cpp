/*
 * Turns server timestamps into Russian text for people to read. Every public entry point on
 * strings first calls parse(), gets nothing back for empty or unreadable text, and returns an
 * empty string in that case. postDate and messageTime then compare the time with Clock::now() to
 * choose a relative label or one of the four fixed formats. All four formats share one locale.
 */
#include "app/AppDateFormat.h"

#include "utils/Clock.h"

#include <QLocale>

namespace {

// Built once on first use as a function-local static, and shared by every formatter here.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

} // namespace

std::optional<QDateTime> AppDateFormat::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The form with milliseconds is tried first, and plain Qt::ISODate is the fallback, so both
    // kinds of server timestamp are accepted.
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Converted to local time, so the calendar-day comparisons in messageTime use the reader's own
    // day.
    return parsed.toLocalTime();
}

QString AppDateFormat::fullDate(const QDateTime &time)
{
    return russian().toString(time, QStringLiteral("d MMMM yyyy"));
}

QString AppDateFormat::shortDate(const QDateTime &time)
{
    return russian().toString(time, QStringLiteral("d MMM"));
}

QString AppDateFormat::time(const QDateTime &time)
{
    return russian().toString(time, QStringLiteral("HH:mm"));
}

QString AppDateFormat::dateTime(const QDateTime &time)
{
    return russian().toString(time, QStringLiteral("d MMM yyyy, HH:mm"));
}

QString AppDateFormat::postDate(const QString &text)
{
    const auto time = parse(text);
    if (!time)
        return {};
    const QDateTime now = Clock::now();
    // Positive for past times. Integer division then truncates each unit: 5400 s gives 90 minutes,
    // 1 hour and 0 days, so the result reads "1 ч. назад". A future time gives negative minutes
    // and falls into the first branch.
    const qint64 seconds = time->secsTo(now);
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (minutes < 1)
        return QStringLiteral("только что");
    if (hours < 1)
        return QStringLiteral("%1 мин. назад").arg(minutes);
    if (days < 1)
        return QStringLiteral("%1 ч. назад").arg(hours);
    if (days < 7)
        return QStringLiteral("%1 дн. назад").arg(days);
    return time->date().year() == now.date().year() ? shortDate(*time) : fullDate(*time);
}

QString AppDateFormat::messageTime(const QString &text)
{
    const auto when = parse(text);
    if (!when)
        return {};
    const QDate today = Clock::now().date();
    // Today shows the time only, another year shows date, year and time, and an earlier day this
    // year shows the short date plus the time.
    if (when->date() == today)
        return time(*when);
    if (when->date().year() != today.year())
        return dateTime(*when);
    return shortDate(*when) + QStringLiteral(", ") + time(*when);
}

QString AppDateFormat::banUntil(const QString &text)
{
    const auto when = parse(text);
    return when ? dateTime(*when) : QString();
}
