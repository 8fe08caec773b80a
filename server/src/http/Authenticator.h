#pragma once

#include "identity/User.h"

#include <QByteArray>

#include <optional>

// Tells who holds a bearer token. The HTTP layer asks before any signed-in route runs and
// knows nothing of how sessions are kept.
class Authenticator
{
public:
    virtual ~Authenticator() = default;

    // The signed-in user, or nullopt for an unknown, expired or revoked token.
    virtual std::optional<User> userForToken(const QByteArray &token) const = 0;

protected:
    Authenticator() = default;
    Authenticator(const Authenticator &) = default;
    Authenticator &operator=(const Authenticator &) = default;
};
