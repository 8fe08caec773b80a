/*
 * Keeps sign-in sessions in the sessions table. open stores only the hash of a fresh token and
 * returns the token itself. userForToken hashes a presented token and joins it to users, accepting
 * only an unrevoked, unexpired row. revokeAll stamps revoked_at on the user's open sessions.
 */
#include "accounts/SessionStore.h"

#include "accounts/SecretTokens.h"
#include "accounts/UserStore.h"
#include "db/Database.h"
#include "db/SqlRow.h"
#include "db/StoredTime.h"

#include <QDateTime>

SessionStore::SessionStore(const Database &database)
    : m_database(database)
{}

QString SessionStore::open(qint64 userId, std::chrono::hours lifetime) const
{
    const QByteArray token = SecretTokens::generate();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The expiry is now plus the lifetime converted to seconds; for example, 720 hours adds 2 592
    // 000 seconds.
    m_database.run(QStringLiteral("INSERT INTO sessions (user_id, token_hash, created_at, "
                                  "expires_at) VALUES (?, ?, ?, ?)"),
                   {userId, SecretTokens::hash(token), storedTime(now),
                    storedTime(now.addSecs(std::chrono::seconds(lifetime).count()))});
    return QString::fromLatin1(token);
}

std::optional<User> SessionStore::userForToken(const QByteArray &token) const
{
    // Built once: this runs on nearly every request.
    static const QString lookup
        = QStringLiteral("SELECT %1 FROM sessions s JOIN users u ON u.id = s.user_id "
                         "WHERE s.token_hash = ? AND s.revoked_at IS NULL AND s.expires_at > ?")
              .arg(UserStore::selectColumns());
    // An unknown, revoked or expired token finds no row, and the lambda turns that into nullopt.
    return m_database.readFirstRow(lookup, {SecretTokens::hash(token), storedNow()},
                                   [](const SqlRow *row) -> std::optional<User> {
                                       if (!row)
                                           return std::nullopt;
                                       return UserStore::readUser(*row);
                                   });
}

int SessionStore::revokeAll(qint64 userId) const
{
    // Skipping rows already revoked keeps their earlier revocation time, and the count covers only
    // the sessions closed by this call.
    return m_database
        .run(QStringLiteral("UPDATE sessions SET revoked_at = ? "
                            "WHERE user_id = ? AND revoked_at IS NULL"),
             {storedNow(), userId})
        .numRowsAffected();
}
