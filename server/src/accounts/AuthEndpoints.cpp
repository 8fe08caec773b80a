/*
 * Handles sign-in and the current-user query. A login request is validated, matched to an account
 * and checked against both throttles, then its password is hashed on the PasswordWork pool.
 * finishLogin runs in this object's thread once the hash is done: it checks the throttles again,
 * updates them and the audit, and opens a session on success. Every attempt that reaches the
 * account lookup ends up in the audit, whether it succeeds, fails or is throttled.
 */
#include "accounts/AuthEndpoints.h"

#include "accounts/ClientIp.h"
#include "accounts/DeviceInfo.h"
#include "accounts/PasswordHasher.h"
#include "common/JsonWriter.h"

#include <QtConcurrent>

namespace {

// The same answer serves an unknown e-mail and a wrong password, so the reply does not tell which
// one it was.
ApiResponse wrongCredentials()
{
    return ApiResponse::error(StatusCode::Unauthorized,
                              QStringLiteral("Неверный e-mail или пароль"));
}

} // namespace

AuthEndpoints::AuthEndpoints(const Database &database, const SessionStore &sessions,
                             const PasswordWork &passwordWork, std::chrono::hours sessionLifetime,
                             QObject *parent)
    : QObject(parent),
      m_users(database),
      m_sessions(sessions),
      m_passwordWork(passwordWork),
      m_throttle(database),
      m_addresses(database),
      m_audit(database),
      m_sessionLifetime(sessionLifetime)
{
    // Prepares the stand-in hash now, so the first sign-in with an unknown e-mail does not take
    // longer than the others.
    static_cast<void>(QtConcurrent::run([] { Passwords::verifyWithoutAccount(QString()); }));
}

void AuthEndpoints::registerRoutes(Router &router)
{
    router.add(HttpMethod::Post, QStringLiteral("/api/auth/login"), Access::Anonymous,
               [this](const ApiRequest &request) { return login(request); });
    // This route is only for signed-in callers, and the handler reads request.user without
    // checking it; the answer has the shape {"user": {...}}.
    router.add(HttpMethod::Get, QStringLiteral("/api/auth/me"), Access::SignedIn,
               [](const ApiRequest &request) -> HandlerResult {
                   // Asked on nearly every screen: written as text, not built as an object.
                   JsonWriter answer;
                   answer.beginObject();
                   answer.key(QLatin1StringView("user"));
                   request.user->writeJson(answer);
                   answer.endObject();
                   return ApiResponse::jsonText(answer.take());
               });
}

// Returns a 422 at once for empty or oversized input, a 429 while locked, or the pool's busy
// answer when no worker is free; otherwise it returns a future that finishLogin completes.
HandlerResult AuthEndpoints::login(const ApiRequest &request)
{
    const QString email = normalizeEmail(request.body.value(QStringLiteral("login")).toString());
    const QString password = request.body.value(QStringLiteral("password")).toString();
    if (email.isEmpty() || password.isEmpty()) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Введите e-mail и пароль"));
    }
    // Checked before anything is looked up or stored: no account has a longer one.
    if (email.size() > longestEmail) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Слишком длинный e-mail"));
    }

    const std::optional<Credentials> account = m_users.credentials(email);
    LoginAttempt attempt;
    // Only a known e-mail gets a user id, and finishLogin counts an attempt as a success only when
    // it has one.
    attempt.userId = account ? std::optional(account->userId) : std::nullopt;
    attempt.email = email;
    attempt.clientIp = clientIpText(request.clientAddress);
    attempt.deviceInfo = deviceInfoToStore(request.body.value(QStringLiteral("device_info")));

    // The locks are checked before any hashing, so a locked client cannot keep the pool busy.
    if (const std::optional<int> wait = secondsUntilAllowed(attempt))
        return refuseThrottled(attempt, *wait);
    // An empty hash, whether from an unknown e-mail or an account without one, takes the
    // verifyWithoutAccount path, so both kinds of failure cost one hash.
    const QByteArray storedHash = account ? account->passwordHash : QByteArray();
    // The lambda captures copies because it runs on another thread after login has returned.
    auto verified = m_passwordWork.tryRun([storedHash, password] {
        return storedHash.isEmpty() ? Passwords::verifyWithoutAccount(password)
                                    : Passwords::verify(storedHash, password);
    });
    if (!verified)
        return PasswordWork::busyAnswer();
    // The continuation runs in this object's thread and gets its own copy of the attempt.
    return verified->then(this, [this, attempt](bool passwordMatches) {
        return finishLogin(attempt, passwordMatches);
    });
}

ApiResponse AuthEndpoints::finishLogin(LoginAttempt attempt, bool passwordMatches)
{
    // Attempts sent side by side were all let through before any of them failed; those that
    // finish after the lock began learn nothing about their password.
    if (const std::optional<int> wait = secondsUntilAllowed(attempt))
        return refuseThrottled(attempt, *wait);

    // A match from the no-account path has no user id, so it still counts as a failure.
    attempt.success = passwordMatches && attempt.userId.has_value();
    if (!attempt.success) {
        // Another instance may have locked the address since the check above.
        if (const std::optional<int> wait
            = m_throttle.recordFailure(attempt.email, attempt.clientIp)) {
            return refuseThrottled(attempt, *wait);
        }
        // The address counts only failures that the per-e-mail throttle counted; an attempt
        // refused just above leaves the address count unchanged.
        m_addresses.recordFailure(attempt.clientIp);
        m_audit.record(attempt);
        return wrongCredentials();
    }
    // The audit row is written before the counts are cleared, and recordSuccess clears this
    // e-mail's rows for every address.
    m_audit.record(attempt);
    m_throttle.recordSuccess(attempt.email);
    const std::optional<User> user = m_users.findById(*attempt.userId);
    if (!user)
        return wrongCredentials(); // deleted while its password was being checked
    return ApiResponse::json({
        {QStringLiteral("token"), m_sessions.open(user->id, m_sessionLifetime)},
        {QStringLiteral("user"), user->toJson()},
    });
}

// Every caller reaches this point with success still false, so a refused attempt is audited as a
// failure; the wait goes both into the text and into tooManyRequests.
ApiResponse AuthEndpoints::refuseThrottled(const LoginAttempt &attempt, int secondsLeft)
{
    m_audit.record(attempt);
    return ApiResponse::tooManyRequests(
        QStringLiteral("Слишком много попыток входа. Попробуйте через %1 с.").arg(secondsLeft),
        secondsLeft);
}

// Takes the longer of the address lock and the lock on this e-mail from this address; for example,
// 120 s and no lock give 120.
std::optional<int> AuthEndpoints::secondsUntilAllowed(const LoginAttempt &attempt) const
{
    return longerWait(m_addresses.secondsUntilAllowed(attempt.clientIp),
                      m_throttle.secondsUntilAllowed(attempt.email, attempt.clientIp));
}
