/*
 * Declares the sign-in endpoints. They own their user store, throttles and audit, all built over
 * one Database, and hold the session store and password pool by reference, so those two must
 * outlive this object.
 */
#pragma once

#include "accounts/AddressThrottle.h"
#include "accounts/AuthAudit.h"
#include "accounts/LoginThrottle.h"
#include "accounts/PasswordWork.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "http/Router.h"

#include <QObject>

#include <chrono>
#include <optional>

class Database;

// POST /api/auth/login and GET /api/auth/me.
class AuthEndpoints final : public QObject
{
    Q_OBJECT

public:
    AuthEndpoints(const Database &database, const SessionStore &sessions,
                  const PasswordWork &passwordWork, std::chrono::hours sessionLifetime,
                  QObject *parent = nullptr);

    void registerRoutes(Router &router);

private:
    HandlerResult login(const ApiRequest &request);
    // Takes the attempt by value because it runs later, from a future continuation, and sets
    // success on its own copy.
    ApiResponse finishLogin(LoginAttempt attempt, bool passwordMatches);
    ApiResponse refuseThrottled(const LoginAttempt &attempt, int secondsLeft);
    std::optional<int> secondsUntilAllowed(const LoginAttempt &attempt) const;

    UserStore m_users;
    const SessionStore &m_sessions;
    const PasswordWork &m_passwordWork;
    LoginThrottle m_throttle;
    AddressThrottle m_addresses;
    AuthAudit m_audit;
    std::chrono::hours m_sessionLifetime;
};
