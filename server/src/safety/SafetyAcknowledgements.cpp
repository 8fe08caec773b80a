/*
 * Stores one row per acknowledgement: each record call adds the user, pattern id, safety level and
 * the time from storedNow, with no check for earlier rows.
 */
#include "safety/SafetyAcknowledgements.h"

#include "db/Database.h"
#include "db/StoredTime.h"

SafetyAcknowledgements::SafetyAcknowledgements(const Database &database)
    : m_database(database)
{}

void SafetyAcknowledgements::record(qint64 userId, const QString &patternId,
                                    const QString &level) const
{
    m_database.run(QStringLiteral("INSERT INTO safety_acknowledgements "
                                  "(user_id, pattern_id, safety_level, acknowledged_at) "
                                  "VALUES (?, ?, ?, ?)"),
                   {userId, patternId, level, storedNow()});
}
