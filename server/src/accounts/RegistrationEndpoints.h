#pragma once

#include "http/Router.h"

#include <QString>

// The anonymous calls of sign-up: POST /api/auth/register-free/status tells the client whether
// a registration started earlier, on this device or another, can still be finished.
class RegistrationEndpoints
{
public:
    void registerRoutes(Router &router) const;

private:
    HandlerResult status(const ApiRequest &request) const;

    // Whether a registration for the e-mail, or under the token, still waits for confirmation.
    // Either may be empty.
    bool hasPendingRegistration(const QString &email, const QString &pendingToken) const;
};
