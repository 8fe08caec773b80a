/*
 * Two anonymous routes for a forgotten password. request() validates and rate-limits the address,
 * issues a code in a transaction and queues the mail only when an account exists. confirm()
 * validates all three fields and spends one code attempt, then hashes the new password on a
 * PasswordWork slot. finishConfirm() continues on this object's thread, writing the hash and
 * revoking sessions together.
 */
#include "accounts/PasswordResetEndpoints.h"

#include "accounts/AccountInput.h"
#include "accounts/AccountMails.h"
#include "accounts/ClientIp.h"
#include "accounts/PasswordHasher.h"
#include "db/Database.h"
#include "mail/MailQueue.h"

namespace {

// Both routes use reset codes, which are kept apart from registration codes for the same address.
constexpr auto purpose = OneTimeCodes::Purpose::PasswordReset;

// Every validation failure on these routes answers UnprocessableEntity with the given message.
ApiResponse unprocessable(const QString &message)
{
    return ApiResponse::error(StatusCode::UnprocessableEntity, message);
}

} // namespace

PasswordResetEndpoints::PasswordResetEndpoints(const Database &database,
                                               const SessionStore &sessions,
                                               const PasswordWork &passwordWork, MailQueue &mail,
                                               QObject *parent)
    : QObject(parent),
      m_database(database),
      m_users(database),
      m_codes(database),
      m_mailLimit(database),
      m_loginThrottle(database),
      m_sessions(sessions),
      m_passwordWork(passwordWork),
      m_mail(mail)
{}

void PasswordResetEndpoints::registerRoutes(Router &router)
{
    router.add(HttpMethod::Post, QStringLiteral("/api/auth/password-reset/request"),
               Access::Anonymous, [this](const ApiRequest &call) { return request(call); });
    router.add(HttpMethod::Post, QStringLiteral("/api/auth/password-reset/confirm"),
               Access::Anonymous, [this](const ApiRequest &call) { return confirm(call); });
}

HandlerResult PasswordResetEndpoints::request(const ApiRequest &request)
{
    const QString email = normalizeEmail(request.body.value(QStringLiteral("email")).toString());
    if (const std::optional<QString> problem = AccountInput::problemWithEmail(email))
        return unprocessable(*problem);
    // A value back from the limit means this address or client has asked too often; it becomes the
    // refusal before any code is issued.
    if (const std::optional<int> wait
        = m_mailLimit.count({email}, clientIpText(request.clientAddress)))
        return MailRequestLimit::refusal(*wait);

    // The lookup only decides whether the mail is queued. A code is issued either way, so known
    // and unknown addresses do the same database work.
    const bool hasAccount = m_users.findByEmail(email).has_value();
    // The new code and its queued mail are written in one transaction, committed only after both
    // steps.
    Transaction transaction(m_database);
    const QString code = m_codes.issue(purpose, email);
    if (hasAccount)
        m_mail.enqueue(AccountMails::passwordResetCode(email, code));
    transaction.commit();
    return ApiResponse::json(
        {{QStringLiteral("message"),
          QStringLiteral("Если аккаунт существует, код отправлен на почту.")}});
}

HandlerResult PasswordResetEndpoints::confirm(const ApiRequest &request)
{
    const QString email = normalizeEmail(request.body.value(QStringLiteral("email")).toString());
    // The code is trimmed so stray spaces from pasting do not fail looksLikeCode(); the password
    // is taken exactly as typed.
    const QString code = request.body.value(QStringLiteral("code")).toString().trimmed();
    const QString password = request.body.value(QStringLiteral("password")).toString();
    if (const std::optional<QString> problem = AccountInput::problemWithEmail(email))
        return unprocessable(*problem);
    if (!OneTimeCodes::looksLikeCode(code))
        return unprocessable(QStringLiteral("Введите 6-значный код из письма"));
    if (const std::optional<QString> problem = AccountInput::problemWithNewPassword(password))
        return unprocessable(*problem);

    // Asked before the code is spent, so a busy server does not cost the person their code.
    if (!m_passwordWork.hasRoom())
        return PasswordWork::busyAnswer();
    // This spends an attempt, so a wrong code here uses up one of the allowed tries even though no
    // password is hashed.
    const OneTimeCodes::Check check = m_codes.check(purpose, email, code);
    if (check != OneTimeCodes::Check::Matched)
        return unprocessable(OneTimeCodes::refusalText(check));
    // Only a mailed code matches, and codes are mailed only to accounts; the account may
    // have been deleted since.
    const std::optional<Credentials> account = m_users.credentials(email);
    // Answers as if no code existed, so a deleted account looks like any other failed code.
    if (!account)
        return unprocessable(OneTimeCodes::refusalText(OneTimeCodes::Check::Missing));

    // The password is copied into a task that runs on another thread. A busy answer at this point
    // comes after the code has already been spent.
    auto hashed = m_passwordWork.tryRun([password] { return Passwords::hash(password); });
    if (!hashed)
        return PasswordWork::busyAnswer();
    // then(this, …) runs finishConfirm on this object's thread once hashing ends. userId and email
    // are captured by value because the request is gone by then.
    return hashed->then(this, [this, userId = account->userId, email](const QByteArray &newHash) {
        return finishConfirm(userId, email, newHash);
    });
}

ApiResponse PasswordResetEndpoints::finishConfirm(qint64 userId, const QString &email,
                                                  const QByteArray &newHash)
{
    // The new hash and the session revocation commit together, so the new password never coexists
    // with old sessions that still work.
    Transaction transaction(m_database);
    m_users.setPasswordHash(userId, newHash);
    // Whoever knew the old password, or held a session from it, is out.
    m_sessions.revokeAll(userId);
    transaction.commit();
    // Failed sign-ins before the reset say nothing about the new password.
    m_loginThrottle.recordSuccess(email);
    return ApiResponse::json(
        {{QStringLiteral("message"), QStringLiteral("Пароль изменён. Войдите с новым паролем.")}});
}
