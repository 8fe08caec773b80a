#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class Database;

// A queued message taken by one sender for one delivery attempt.
struct ClaimedMail
{
    qint64 id = 0;
    QString recipient;
    QByteArray content; // the whole MIME message
    QString createdAt; // stored time; with the id it names the message for good
    int attempt = 0; // 1 for the first delivery
    QString claimToken;
};

// The mail_outbox table: messages wait as 'queued' until a sender claims one ('sending'), then
// end as 'sent' (the content is dropped: it may hold codes) or, after the last failed attempt,
// 'failed' (kept for the operator). Every change is one statement, so any number of senders on
// one database each take a different message. A claim is a lease: a sender that dies
// mid-delivery leaves the message to be claimed again once the lease runs out, and its late
// report cannot touch the new claim.
class MailOutbox
{
public:
    static constexpr int attemptsBeforeGivingUp = 12;

    explicit MailOutbox(const Database &database);

    void add(const QString &recipient, const QByteArray &content) const;

    // The oldest message due for delivery, now leased to the caller; nullopt when none is.
    std::optional<ClaimedMail> claimNext(std::chrono::seconds lease) const;
    void markSent(const ClaimedMail &mail) const;
    // Queues it again after a pause that grows with each attempt, or gives up on it.
    void markFailed(const ClaimedMail &mail, const QString &problem) const;
    // Drops what is left of messages delivered longer ago than that.
    void forgetSentBefore(std::chrono::hours age) const;

    // 30 s after the first failure, doubling up to an hour: about six hours in all.
    static int pauseSecondsAfter(int attempt);

private:
    const Database &m_database;
};
