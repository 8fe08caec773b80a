#pragma once

#include "learning/ProgrammeClock.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

class Database;

// The programme's calendar for the mood diary: ProgrammeClock's moment seen in the programme's
// time zone, the server setting programme_time_zone (Europe/Moscow when none is stored).
class MoodCalendar
{
public:
    explicit MoodCalendar(const Database &database);

    static inline const QByteArray defaultZone = QByteArrayLiteral("Europe/Moscow");

    QTimeZone zone() const;
    // Now, in the programme's zone.
    QDateTime now() const;

private:
    const Database &m_database;
    ProgrammeClock m_clock;
};
