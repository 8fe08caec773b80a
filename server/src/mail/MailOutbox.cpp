/*
 * Moves outgoing messages through queued, sending, then sent or failed, one SQL statement per
 * change. Times come from the dialect's momentFromNow, so the database's clock decides when a
 * message is due. claimNext leases a message under a fresh random token, and markSent and
 * markFailed match the row only while it still carries that token.
 */
#include "mail/MailOutbox.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QRandomGenerator>
#include <QSqlQuery>

#include <algorithm>

namespace {

// With the next line, these bound the retry pause from pauseSecondsAfter: 30 s at first, never
// more than an hour.
constexpr int firstPauseSeconds = 30;
constexpr int longestPauseSeconds = 60 * 60;

// A random 64-bit number in hex, which tells one claim of a row apart from a later claim of the
// same row.
QString newClaimToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16);
}

} // namespace

MailOutbox::MailOutbox(const Database &database)
    : m_database(database)
{}

// next_attempt_at is set to now as well, so a new message is due at once.
void MailOutbox::add(const QString &recipient, const QByteArray &content) const
{
    const SqlDialect &sql = m_database.dialect();
    m_database.run(QStringLiteral("INSERT INTO mail_outbox (recipient, content, state, "
                                  "next_attempt_at, created_at) VALUES (?, ?, 'queued', %1, %1)")
                       .arg(sql.momentFromNow()),
                   {recipient, content});
}

// A 'sending' row whose lease has run out counts as due again. attempts grows at claim time, so a
// claim whose sender died still counts as an attempt.
std::optional<ClaimedMail> MailOutbox::claimNext(std::chrono::seconds lease) const
{
    const SqlDialect &sql = m_database.dialect();
    const QString due = QStringLiteral("((state = 'queued' AND next_attempt_at <= %1) OR "
                                       "(state = 'sending' AND lease_until <= %1))")
                            .arg(sql.momentFromNow());
    // The condition is repeated outside the subquery: a second sender that picked the same
    // row waits for the first one's update, then finds the row no longer due and takes none.
    const QString claim
        = QStringLiteral("UPDATE mail_outbox SET state = 'sending', claim_token = ?, "
                         "lease_until = %1, attempts = attempts + 1 WHERE id = (SELECT id FROM "
                         "mail_outbox WHERE %2 ORDER BY id LIMIT 1) AND %2 "
                         "RETURNING id, recipient, content, created_at, attempts")
              .arg(sql.momentFromNow(int(lease.count())), due);
    // The same token goes into the row and into the returned ClaimedMail, which the later markSent
    // or markFailed compare against.
    const QString token = newClaimToken();
    return m_database.read(claim, {token}, [&token](QSqlQuery &row) -> std::optional<ClaimedMail> {
        if (!row.next())
            return std::nullopt;
        return ClaimedMail{row.value(0).toLongLong(),  row.value(1).toString(),
                           row.value(2).toByteArray(), row.value(3).toString(),
                           row.value(4).toInt(),       token};
    });
}

// If the lease ran out and another sender reclaimed the row, the token differs and this late
// report changes nothing.
void MailOutbox::markSent(const ClaimedMail &mail) const
{
    m_database.run(QStringLiteral("UPDATE mail_outbox SET state = 'sent', sent_at = %1, "
                                  "content = NULL, claim_token = NULL, lease_until = NULL "
                                  "WHERE id = ? AND claim_token = ?")
                       .arg(m_database.dialect().momentFromNow()),
                   {mail.id, mail.claimToken});
}

// attempts was already raised at claim time, so the 12th failed attempt ends as 'failed'.
// next_attempt_at is written either way, and the error is cut to 500 characters.
void MailOutbox::markFailed(const ClaimedMail &mail, const QString &problem) const
{
    m_database.run(
        QStringLiteral("UPDATE mail_outbox SET state = CASE WHEN attempts >= ? THEN 'failed' "
                       "ELSE 'queued' END, next_attempt_at = %1, last_error = ?, "
                       "claim_token = NULL, lease_until = NULL WHERE id = ? AND claim_token = ?")
            .arg(m_database.dialect().momentFromNow(pauseSecondsAfter(mail.attempt))),
        {attemptsBeforeGivingUp, problem.left(500), mail.id, mail.claimToken});
}

// A negative offset gives a moment in the past: hours are turned into seconds and negated.
void MailOutbox::forgetSentBefore(std::chrono::hours age) const
{
    m_database.run(
        QStringLiteral("DELETE FROM mail_outbox WHERE state = 'sent' AND sent_at < %1")
            .arg(m_database.dialect().momentFromNow(-int(std::chrono::seconds(age).count()))));
}

// Attempt 1 or below waits 30 s, attempt 3 waits 30 << 2 = 120 s, attempt 7 waits 1920 s, and
// attempt 8 and later wait 3840 s capped to 3600.
int MailOutbox::pauseSecondsAfter(int attempt)
{
    // 30 s doubled seven times already passes the ceiling; stop before the shift overflows.
    const int doublings = std::clamp(attempt - 1, 0, 7);
    return std::min(firstPauseSeconds << doublings, longestPauseSeconds);
}
