/*
 * Counts failures per client address within a ten-minute window. recordFailure adds one failure
 * and clears expired rows, and secondsUntilAllowed reports how long an address that reached 20
 * failures must still wait. The block lasts until 600 seconds after the window started.
 */
#include "accounts/AddressThrottle.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

namespace {

constexpr int failuresPerWindow = 20;
constexpr int windowSeconds = 10 * 60;

} // namespace

AddressThrottle::AddressThrottle(const Database &database)
    : m_database(database)
{}

// Only rows with at least 20 failures match. The time left is (start − now) + 600: a window that
// started 200 seconds ago leaves 400. When nothing is left, the answer is nullopt.
std::optional<int> AddressThrottle::secondsUntilAllowed(const QString &address) const
{
    const SqlDialect &sql = m_database.dialect();
    return m_database.read(QStringLiteral("SELECT window_started_at, %1 FROM address_throttle "
                                          "WHERE client_ip = ? AND failures >= ?")
                               .arg(sql.momentFromNow()),
                           {address, failuresPerWindow}, [](QSqlQuery &row) -> std::optional<int> {
                               if (!row.next())
                                   return std::nullopt;
                               // secsTo runs from the current moment to the window's start, so it
                               // is negative for a start in the past.
                               const qint64 left
                                   = fromStoredTime(row.value(1).toString())
                                         .secsTo(fromStoredTime(row.value(0).toString()))
                                   + windowSeconds;
                               return left > 0 ? std::optional(int(left)) : std::nullopt;
                           });
}

void AddressThrottle::recordFailure(const QString &address) const
{
    const SqlDialect &sql = m_database.dialect();
    // True when the existing row's window began less than 600 seconds ago.
    const QString windowOpen = QStringLiteral("address_throttle.window_started_at > %1")
                                   .arg(sql.momentFromNow(-windowSeconds));
    // Addresses that stopped failing go, so that many addresses cannot pile up rows.
    m_database.run(QStringLiteral("DELETE FROM address_throttle WHERE window_started_at <= %1")
                       .arg(sql.momentFromNow(-windowSeconds)));
    // One statement, so that failures arriving at several instances at once all count.
    m_database.run(
        QStringLiteral("INSERT INTO address_throttle (client_ip, failures, window_started_at) "
                       "VALUES (?, 1, %1) ON CONFLICT (client_ip) DO UPDATE SET "
                       "failures = CASE WHEN %2 THEN address_throttle.failures + 1 ELSE 1 END, "
                       "window_started_at = CASE WHEN %2 THEN address_throttle.window_started_at "
                       "ELSE excluded.window_started_at END")
            .arg(sql.momentFromNow(), windowOpen),
        {address});
}
