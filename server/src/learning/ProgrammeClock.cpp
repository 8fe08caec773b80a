/*
 * Reads the programme's moment as the database's current time plus a stored shift, and replaces
 * that shift. nowColumns and nowOf let another statement, such as ProgressStore::learner, read the
 * clock in the same round trip.
 */
#include "learning/ProgrammeClock.h"

#include "db/Database.h"
#include "db/SqlDialect.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

ProgrammeClock::ProgrammeClock(const Database &database)
    : m_database(database)
{}

QDateTime ProgrammeClock::now() const
{
    return m_database.readPrepared(QStringLiteral("SELECT ") + nowColumns(m_database.dialect()), {},
                                   [](QSqlQuery &query) {
                                       // The statement yields exactly one row.
                                       query.next();
                                       return nowOf(query.value(0), query.value(1));
                                   });
}

QString ProgrammeClock::nowColumns(const SqlDialect &dialect)
{
    // An empty learning_clock makes the subquery NULL, which nowOf reads as a shift of zero.
    return dialect.momentFromNow() + QStringLiteral(", (SELECT shift_seconds FROM learning_clock)");
}

QDateTime ProgrammeClock::nowOf(const QVariant &moment, const QVariant &shiftSeconds)
{
    return fromStoredTime(moment.toString()).addSecs(shiftSeconds.toLongLong());
}

void ProgrammeClock::setShift(std::chrono::seconds shift) const
{
    // The fixed id 1 keeps a single row, and the upsert overwrites its shift.
    m_database.run(QStringLiteral("INSERT INTO learning_clock (id, shift_seconds) VALUES (1, ?) "
                                  "ON CONFLICT (id) DO UPDATE SET shift_seconds = "
                                  "excluded.shift_seconds"),
                   {qint64(shift.count())});
}
