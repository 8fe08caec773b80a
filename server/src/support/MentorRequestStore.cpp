/*
 * Stores mentor requests as pending rows and lists a person's rows joined to their display name.
 * The one-a-day limit rests on the conflict target (user_id, request_day): the insert itself
 * decides, with no separate check.
 */
#include "support/MentorRequestStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"
#include "support/MentorTopics.h"

#include <QSqlQuery>

MentorRequestStore::MentorRequestStore(const Database &database)
    : m_database(database)
{}

std::optional<qint64> MentorRequestStore::add(const NewMentorRequest &request, QDate day,
                                              const QDateTime &now,
                                              std::chrono::seconds answerWithin) const
{
    // Run as a read because RETURNING yields a row; with SupportRules' 24 hours, due_at is now
    // plus 86400 seconds.
    return m_database.read(
        QStringLiteral("INSERT INTO mentor_requests (user_id, topic, description, what_tried, "
                       "status, safety_level, request_day, created_at, due_at) "
                       "VALUES (?, ?, ?, ?, 'pending', ?, ?, ?, ?) "
                       "ON CONFLICT (user_id, request_day) DO NOTHING RETURNING id"),
        {request.userId, request.topic, request.description, request.whatTried,
         request.safetyLevel.isEmpty() ? QVariant() : QVariant(request.safetyLevel),
         day.toString(Qt::ISODate), storedTime(now), storedTime(now.addSecs(answerWithin.count()))},
        [](QSqlQuery &query) -> std::optional<qint64> {
            // ON CONFLICT DO NOTHING returns no row, which becomes the "already sent today"
            // result.
            if (!query.next())
                return std::nullopt;
            return query.value(0).toLongLong();
        });
}

QList<QJsonObject> MentorRequestStore::ofUser(qint64 userId) const
{
    // Ordered by id descending.
    return m_database.read(
        QStringLiteral("SELECT r.id, r.user_id, u.display_name, r.topic, r.description, "
                       "r.what_tried, r.status, r.answer, r.answered_at, r.created_at, r.due_at "
                       "FROM mentor_requests r JOIN users u ON u.id = r.user_id "
                       "WHERE r.user_id = ? ORDER BY r.id DESC"),
        {userId}, [](QSqlQuery &query) {
            QList<QJsonObject> requests;
            while (query.next()) {
                // The label comes from today's topic list: a key no longer offered gets an empty
                // topic_label while topic keeps the stored key.
                const QString topic = query.value(3).toString();
                requests.append(QJsonObject{
                    {QStringLiteral("id"), query.value(0).toLongLong()},
                    {QStringLiteral("user_id"), query.value(1).toLongLong()},
                    {QStringLiteral("display_name"), query.value(2).toString()},
                    {QStringLiteral("topic"), topic},
                    {QStringLiteral("topic_label"), MentorTopics::labelOf(topic)},
                    {QStringLiteral("description"), query.value(4).toString()},
                    {QStringLiteral("what_tried"), query.value(5).toString()},
                    {QStringLiteral("status"), query.value(6).toString()},
                    {QStringLiteral("answer"), query.value(7).toString()},
                    {QStringLiteral("answered_at"),
                     query.value(8).isNull() ? QJsonValue()
                                             : QJsonValue(query.value(8).toString())},
                    {QStringLiteral("created_at"), query.value(9).toString()},
                    {QStringLiteral("due_at"), query.value(10).toString()},
                });
            }
            return requests;
        });
}
