/*
 * Records practice points in emotion_practice_rewards, one row per user, practice and day.
 */
#include "mood/PracticeRewards.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

PracticeRewards::PracticeRewards(const Database &database)
    : m_database(database)
{}

bool PracticeRewards::grantOnce(qint64 userId, int practiceId, QDate day,
                                const QDateTime &now) const
{
    // On a conflicting row nothing is inserted and RETURNING yields no row, so query.next() is
    // false and a repeat grants nothing.
    return m_database.read(
        QStringLiteral("INSERT INTO emotion_practice_rewards (user_id, practice_id, day, points, "
                       "rewarded_at) VALUES (?, ?, ?, ?, ?) "
                       "ON CONFLICT (user_id, practice_id, day) DO NOTHING RETURNING user_id"),
        {userId, practiceId, day.toString(Qt::ISODate), pointsPerPractice, storedTime(now)},
        [](QSqlQuery &query) { return query.next(); });
}
