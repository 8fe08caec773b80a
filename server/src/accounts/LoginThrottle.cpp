#include "accounts/LoginThrottle.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/StoredTime.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace {

constexpr int freeAttempts = 5;
constexpr int firstLockSeconds = 30;
constexpr int longestLockSeconds = 15 * 60;
constexpr int failuresAcrossAddresses = 50;

std::optional<int> secondsUntil(const QVariant &storedMoment)
{
    if (storedMoment.isNull())
        return std::nullopt;
    const qint64 millisecondsLeft
        = QDateTime::currentDateTimeUtc().msecsTo(fromStoredTime(storedMoment.toString()));
    if (millisecondsLeft <= 0)
        return std::nullopt;
    return int((millisecondsLeft + 999) / 1000);
}

} // namespace

std::optional<int> longerWait(std::optional<int> first, std::optional<int> second)
{
    if (first && second)
        return std::max(*first, *second);
    return first ? first : second;
}

LoginThrottle::LoginThrottle(const Database &database)
    : m_database(database)
{}

std::optional<int> LoginThrottle::secondsUntilAllowed(const QString &email,
                                                      const QString &clientIp) const
{
    QSqlQuery own = m_database.run(
        QStringLiteral("SELECT locked_until FROM login_throttle WHERE email = ? AND client_ip = ?"),
        {email, clientIp});
    const std::optional<int> ownWait = own.next() ? secondsUntil(own.value(0)) : std::nullopt;

    QSqlQuery all = m_database.run(
        QStringLiteral("SELECT SUM(consecutive_failures), MAX(last_failure_at) FROM login_throttle "
                       "WHERE email = ?"),
        {email});
    std::optional<int> allWait;
    if (all.next() && all.value(0).toInt() >= failuresAcrossAddresses) {
        allWait = secondsUntil(
            storedTime(fromStoredTime(all.value(1).toString()).addSecs(longestLockSeconds)));
    }
    return longerWait(ownWait, allWait);
}

std::optional<int> LoginThrottle::recordFailure(const QString &email, const QString &clientIp) const
{
    // Every e-mail tried leaves a row; a row whose failures no longer count, unlocked and not
    // failed for as long as the longest lock, goes, so made-up e-mails cannot pile up. Run
    // on its own, before the transaction: rows deleted there are locked only for this
    // statement, so two instances cleaning up at once cannot wait on each other.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_database.run(QStringLiteral("DELETE FROM login_throttle WHERE (locked_until IS NULL OR "
                                  "locked_until < ?) AND last_failure_at < ?"),
                   {storedTime(now), storedTime(now.addSecs(-longestLockSeconds))});

    // Counted in one statement that also holds the row until the commit, so failures
    // arriving at several instances at once are each counted, and the lock that the count
    // calls for is in place before the next one is. A failure arriving while the address is
    // locked (another instance locked it after this attempt was let in) is not counted.
    Transaction transaction(m_database);
    const auto [failures, lockedUntil] = m_database.read(
        QStringLiteral(
            "INSERT INTO login_throttle (email, client_ip, consecutive_failures, locked_until, "
            "last_failure_at) VALUES (?, ?, 1, NULL, ?) ON CONFLICT (email, client_ip) DO UPDATE "
            "SET consecutive_failures = login_throttle.consecutive_failures + CASE WHEN "
            "login_throttle.locked_until > excluded.last_failure_at THEN 0 ELSE 1 END, "
            "last_failure_at = CASE WHEN login_throttle.locked_until > excluded.last_failure_at "
            "THEN login_throttle.last_failure_at ELSE excluded.last_failure_at END "
            "RETURNING consecutive_failures, locked_until"),
        {email, clientIp, storedTime(now)}, [](QSqlQuery &row) {
            if (!row.next())
                throw DatabaseError("the failure count came back empty");
            return std::pair(row.value(0).toInt(), row.value(1));
        });
    if (const std::optional<int> wait = secondsUntil(lockedUntil))
        return wait;

    if (const int lockSeconds = lockSecondsAfter(failures); lockSeconds > 0) {
        m_database.run(QStringLiteral("UPDATE login_throttle SET locked_until = ? "
                                      "WHERE email = ? AND client_ip = ?"),
                       {storedTime(now.addSecs(lockSeconds)), email, clientIp});
    }
    transaction.commit();
    return std::nullopt;
}

void LoginThrottle::recordSuccess(const QString &email) const
{
    m_database.run(QStringLiteral("DELETE FROM login_throttle WHERE email = ?"), {email});
}

int LoginThrottle::lockSecondsAfter(int consecutiveFailures)
{
    const int doublings = consecutiveFailures - freeAttempts;
    if (doublings < 0)
        return 0;
    // 30 s doubled five times already passes the ceiling; stop before the shift overflows.
    return std::min(firstLockSeconds << std::min(doublings, 5), longestLockSeconds);
}
