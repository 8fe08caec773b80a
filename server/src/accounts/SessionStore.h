#pragma once

#include "http/Authenticator.h"
#include "identity/User.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class Database;

// Bearer tokens are SecretTokens: only their hash is stored, so a copy of the database does not
// let anyone sign in.
class SessionStore final : public Authenticator
{
public:
    explicit SessionStore(const Database &database);

    // Starts a session and returns its token; the token exists nowhere else.
    QString open(qint64 userId, std::chrono::hours lifetime) const;

    // The signed-in user, or nullopt for an unknown, expired or revoked token. Read from the
    // database on every request, never cached, so a revocation holds on every instance at once.
    std::optional<User> userForToken(const QByteArray &token) const override;

    // Revokes every session of the user still open; returns how many.
    int revokeAll(qint64 userId) const;

private:
    const Database &m_database;
};
