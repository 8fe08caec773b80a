#include "learning/ProgrammeClock.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

ProgrammeClock::ProgrammeClock(const Database &database)
    : m_database(database)
{}

QDateTime ProgrammeClock::now() const
{
    return m_database.readPrepared(
        QStringLiteral("SELECT %1, (SELECT shift_seconds FROM learning_clock)")
            .arg(m_database.dialect().momentFromNow()),
        {}, [](QSqlQuery &query) {
            query.next();
            return fromStoredTime(query.value(0).toString()).addSecs(query.value(1).toLongLong());
        });
}

void ProgrammeClock::setShift(std::chrono::seconds shift) const
{
    m_database.run(QStringLiteral("INSERT INTO learning_clock (id, shift_seconds) VALUES (1, ?) "
                                  "ON CONFLICT (id) DO UPDATE SET shift_seconds = "
                                  "excluded.shift_seconds"),
                   {qint64(shift.count())});
}
