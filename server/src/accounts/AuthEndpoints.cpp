#include "accounts/AuthEndpoints.h"

#include "accounts/DeviceInfo.h"
#include "accounts/PasswordHasher.h"

#include <QHostAddress>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent>

namespace {

QString clientIp(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : address.toString();
}

// Each hash takes a core and 64 MiB for a while; more at once only queue up and fill memory.
int mostHashesAtOnce()
{
    return 2 * qMax(1, QThread::idealThreadCount());
}

ApiResponse wrongCredentials()
{
    return ApiResponse::error(StatusCode::Unauthorized,
                              QStringLiteral("Неверный e-mail или пароль"));
}

} // namespace

AuthEndpoints::AuthEndpoints(const Database &database, const SessionStore &sessions,
                             std::chrono::hours sessionLifetime, QObject *parent)
    : QObject(parent),
      m_users(database),
      m_sessions(sessions),
      m_throttle(database),
      m_audit(database),
      m_sessionLifetime(sessionLifetime)
{
    // Prepares the stand-in hash now, so the first sign-in with an unknown e-mail does not take
    // longer than the others.
    static_cast<void>(QtConcurrent::run([] { Passwords::verifyWithoutAccount(QString()); }));
}

void AuthEndpoints::registerRoutes(Router &router)
{
    using Method = QHttpServerRequest::Method;
    router.add(Method::Post, QStringLiteral("/api/auth/login"), Access::Anonymous,
               [this](const ApiRequest &request) { return login(request); });
    router.add(Method::Get, QStringLiteral("/api/auth/me"), Access::SignedIn,
               [](const ApiRequest &request) -> HandlerResult {
                   return ApiResponse::json({{QStringLiteral("user"), request.user->toJson()}});
               });
}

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
    attempt.userId = account ? std::optional(account->userId) : std::nullopt;
    attempt.email = email;
    attempt.clientIp = clientIp(request.clientAddress);
    attempt.deviceInfo = deviceInfoToStore(request.body.value(QStringLiteral("device_info")));

    if (const std::optional<int> wait = secondsUntilAllowed(attempt))
        return refuseThrottled(attempt, *wait);
    if (*m_hashesRunning >= mostHashesAtOnce()) {
        return ApiResponse::tooManyRequests(QStringLiteral("Сервер занят. Попробуйте через 1 с."),
                                            1);
    }

    ++*m_hashesRunning;
    const QByteArray storedHash = account ? account->passwordHash : QByteArray();
    return QtConcurrent::run([running = m_hashesRunning, storedHash, password] {
               const auto finished = qScopeGuard([&running] { --*running; });
               return storedHash.isEmpty() ? Passwords::verifyWithoutAccount(password)
                                           : Passwords::verify(storedHash, password);
           })
        .then(this, [this, attempt](bool passwordMatches) {
            return finishLogin(attempt, passwordMatches);
        });
}

ApiResponse AuthEndpoints::finishLogin(LoginAttempt attempt, bool passwordMatches)
{
    // Attempts sent side by side were all let through before any of them failed; those that
    // finish after the lock began learn nothing about their password.
    if (const std::optional<int> wait = secondsUntilAllowed(attempt))
        return refuseThrottled(attempt, *wait);

    attempt.success = passwordMatches && attempt.userId.has_value();
    m_audit.record(attempt);
    if (!attempt.success) {
        m_throttle.recordFailure(attempt.email, attempt.clientIp);
        m_addresses.recordFailure(attempt.clientIp);
        return wrongCredentials();
    }
    m_throttle.recordSuccess(attempt.email);
    const std::optional<User> user = m_users.findById(*attempt.userId);
    if (!user)
        return wrongCredentials(); // deleted while its password was being checked
    return ApiResponse::json({
        {QStringLiteral("token"), m_sessions.open(user->id, m_sessionLifetime)},
        {QStringLiteral("user"), user->toJson()},
    });
}

ApiResponse AuthEndpoints::refuseThrottled(const LoginAttempt &attempt, int secondsLeft)
{
    m_audit.record(attempt);
    return ApiResponse::tooManyRequests(
        QStringLiteral("Слишком много попыток входа. Попробуйте через %1 с.").arg(secondsLeft),
        secondsLeft);
}

std::optional<int> AuthEndpoints::secondsUntilAllowed(const LoginAttempt &attempt) const
{
    return longerWait(m_addresses.secondsUntilAllowed(attempt.clientIp),
                      m_throttle.secondsUntilAllowed(attempt.email, attempt.clientIp));
}
