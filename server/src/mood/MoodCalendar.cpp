#include "mood/MoodCalendar.h"

#include "appstatus/AppSettings.h"

namespace {

// Moscow keeps UTC+3 all year; a machine without time zone data still gets its days right.
QTimeZone zoneNamed(const QByteArray &id)
{
    QTimeZone zone(id);
    if (zone.isValid())
        return zone;
    return id == MoodCalendar::defaultZone ? QTimeZone(3 * 60 * 60) : QTimeZone();
}

} // namespace

MoodCalendar::MoodCalendar(const Database &database)
    : m_database(database),
      m_clock(database)
{}

QTimeZone MoodCalendar::zone() const
{
    const QString stored
        = AppSettings(m_database).stored().value(QStringLiteral("programme_time_zone")).toString();
    const QTimeZone zone = zoneNamed(stored.isEmpty() ? defaultZone : stored.toUtf8());
    return zone.isValid() ? zone : zoneNamed(defaultZone);
}

QDateTime MoodCalendar::now() const
{
    return m_clock.now().toTimeZone(zone());
}
