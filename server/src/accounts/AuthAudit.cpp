/*
 * Writes one auth_audit row per sign-in attempt, stamped with storedNow at the moment of the call.
 */
#include "accounts/AuthAudit.h"

#include "db/Database.h"
#include "db/StoredTime.h"

AuthAudit::AuthAudit(const Database &database)
    : m_database(database)
{}

void AuthAudit::record(const LoginAttempt &attempt) const
{
    // A missing user id or missing device info is stored as NULL, and success is stored as 0 or 1.
    m_database.run(QStringLiteral("INSERT INTO auth_audit (user_id, email, success, client_ip, "
                                  "device_info, attempted_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {attempt.userId ? QVariant(*attempt.userId) : QVariant(), attempt.email,
                    attempt.success ? 1 : 0, attempt.clientIp,
                    attempt.deviceInfo ? QVariant(*attempt.deviceInfo) : QVariant(), storedNow()});
}
