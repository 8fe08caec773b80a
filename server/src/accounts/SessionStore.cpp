#include "accounts/SessionStore.h"

#include "accounts/Sodium.h"
#include "accounts/UserStore.h"
#include "db/Database.h"
#include "db/StoredTime.h"

#include <QDateTime>
#include <QSqlQuery>

#include <sodium.h>

namespace {

constexpr int tokenBytes = 32;

QByteArray tokenHash(const QByteArray &token)
{
    requireSodium();
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char *>(token.constData()),
                       quint64(token.size()), nullptr, 0);
    return digest;
}

QByteArray newToken()
{
    requireSodium();
    QByteArray random(tokenBytes, Qt::Uninitialized);
    randombytes_buf(random.data(), size_t(random.size()));
    return random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

SessionStore::SessionStore(const Database &database)
    : m_database(database)
{}

QString SessionStore::open(qint64 userId, std::chrono::hours lifetime) const
{
    const QByteArray token = newToken();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_database.run(QStringLiteral("INSERT INTO sessions (user_id, token_hash, created_at, "
                                  "expires_at) VALUES (?, ?, ?, ?)"),
                   {userId, tokenHash(token), storedTime(now),
                    storedTime(now.addSecs(std::chrono::seconds(lifetime).count()))});
    return QString::fromLatin1(token);
}

std::optional<User> SessionStore::userForToken(const QByteArray &token) const
{
    return m_database.readPrepared(
        QStringLiteral("SELECT %1 FROM sessions s JOIN users u ON u.id = s.user_id "
                       "WHERE s.token_hash = ? AND s.revoked_at IS NULL AND s.expires_at > ?")
            .arg(UserStore::selectColumns()),
        {tokenHash(token), storedNow()}, [](QSqlQuery &query) -> std::optional<User> {
            if (!query.next())
                return std::nullopt;
            return UserStore::readUser(query);
        });
}

int SessionStore::revokeAll(qint64 userId) const
{
    return m_database
        .run(QStringLiteral("UPDATE sessions SET revoked_at = ? "
                            "WHERE user_id = ? AND revoked_at IS NULL"),
             {storedNow(), userId})
        .numRowsAffected();
}
