/*
 * Counts mail requests in one table whose keys are "address:" or "email:" followed by the value,
 * so both limits share rows without colliding. count first clears closed windows, then counts the
 * client address and each recipient in turn, and keeps the longest wait.
 */
#include "accounts/MailRequestLimit.h"

#include "accounts/LoginThrottle.h"
#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

MailRequestLimit::MailRequestLimit(const Database &database)
    : m_database(database)
{}

std::optional<int> MailRequestLimit::count(const QStringList &recipients,
                                           const QString &clientIp) const
{
    // Windows that have closed go, so made-up addresses cannot pile up rows.
    m_database.run(QStringLiteral("DELETE FROM mail_request_throttle WHERE window_started_at <= %1")
                       .arg(m_database.dialect().momentFromNow(-windowSeconds)));
    std::optional<int> wait = countOne(QStringLiteral("address:") + clientIp, perClientAddress);
    // Every recipient is counted even after an earlier key is over its limit, so a refused request
    // still uses up each count.
    for (const QString &recipient : recipients)
        wait = longerWait(wait, countOne(QStringLiteral("email:") + recipient, perRecipient));
    return wait;
}

// An open window gains one request, while a closed one restarts at one from now. A request at the
// limit still passes: the fifth to one address goes through and the sixth waits.
std::optional<int> MailRequestLimit::countOne(const QString &key, int limit) const
{
    const SqlDialect &sql = m_database.dialect();
    const QString windowOpen = QStringLiteral("mail_request_throttle.window_started_at > %1")
                                   .arg(sql.momentFromNow(-windowSeconds));
    // One statement, so that requests reaching several instances at once all count.
    return m_database.read(
        QStringLiteral(
            "INSERT INTO mail_request_throttle (limit_key, requests, window_started_at) "
            "VALUES (?, 1, %1) ON CONFLICT (limit_key) DO UPDATE SET "
            "requests = CASE WHEN %2 THEN mail_request_throttle.requests + 1 ELSE 1 END, "
            "window_started_at = CASE WHEN %2 THEN mail_request_throttle.window_started_at "
            "ELSE excluded.window_started_at END RETURNING requests, window_started_at, %1")
            .arg(sql.momentFromNow(), windowOpen),
        {key}, [limit](QSqlQuery &row) -> std::optional<int> {
            if (!row.next() || row.value(0).toInt() <= limit)
                return std::nullopt;
            // The wait is the window start minus the database's now, plus the window length: a
            // window opened 50 minutes ago gives -3000 + 3600 = 600 s, and at least 1 s is
            // returned.
            const qint64 left = fromStoredTime(row.value(2).toString())
                                    .secsTo(fromStoredTime(row.value(1).toString()))
                + windowSeconds;
            return int(qMax<qint64>(1, left));
        });
}

ApiResponse MailRequestLimit::refusal(int secondsLeft)
{
    return ApiResponse::tooManyRequests(
        QStringLiteral("Слишком много запросов писем. Попробуйте через %1 с.").arg(secondsLeft),
        secondsLeft);
}
