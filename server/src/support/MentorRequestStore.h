#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Database;

struct NewMentorRequest
{
    qint64 userId = 0;
    QString topic;
    QString description;
    QString whatTried;
    QString safetyLevel; // empty unless the server's screening flagged the text
};

// Mentor requests as stored. A request moves pending → in_progress (a worker accepts it,
// worker_id and accepted_at) → answered (answer, answered_at) → closed (closed_at); the social
// worker's console writes those steps, this area only adds requests and lists a person's own.
class MentorRequestStore
{
public:
    explicit MentorRequestStore(const Database &database);

    // Adds the request of `day` for its author, due `answerWithin` from `now`; nothing when the
    // author sent one that day already. The id of the new request.
    std::optional<qint64> add(const NewMentorRequest &request, QDate day, const QDateTime &now,
                              std::chrono::seconds answerWithin) const;

    // A person's requests, newest first, as the record the program reads.
    QList<QJsonObject> ofUser(qint64 userId) const;

private:
    const Database &m_database;
};
