/*
 * Runs anonymous sign-up in steps over PendingRegistrationStore. start() validates the form and
 * checks the mail limit. On a PasswordWork slot it either recognises the password of an existing
 * pending registration or hashes a new one. finishStart() then, on this object's thread, resumes
 * that row or replaces it, mailing a code and, when there is a guardian, a consent link. confirm()
 * needs the handle, any required guardian consent and a matching code, and in one transaction
 * creates the user, drops the pending row and opens a session; status(), resend() and cancel()
 * find the row by handle or e-mail.
 */
#include "accounts/RegistrationEndpoints.h"

#include "accounts/AccountMails.h"
#include "accounts/ClientIp.h"
#include "accounts/PasswordHasher.h"
#include "db/Database.h"
#include "db/StoredTime.h"
#include "mail/MailQueue.h"

namespace {

// Every field read this way is trimmed, and a missing key gives an empty string.
QString bodyText(const ApiRequest &request, const char *key)
{
    return request.body.value(QLatin1String(key)).toString().trimmed();
}

ApiResponse alreadyRegistered()
{
    return ApiResponse::error(StatusCode::UnprocessableEntity,
                              QStringLiteral("Этот email уже зарегистрирован. Войдите или "
                                             "восстановите пароль."));
}

// Used for an unknown or expired handle, telling the client to start over.
ApiResponse registrationGone()
{
    return ApiResponse::error(StatusCode::NotFound,
                              QStringLiteral("Регистрация не найдена или устарела. Начните "
                                             "регистрацию заново."));
}

// Picks the text for one of three states: no guardian, guardian confirmed, or guardian still
// awaited.
QString waitingMessage(const PendingRegistration &registration)
{
    if (!registration.needsGuardian()) {
        return QStringLiteral("Введите 6-значный код, отправленный на %1").arg(registration.email);
    }
    if (registration.guardianConfirmedAt) {
        return QStringLiteral("Законный представитель подтвердил согласие. Введите код из "
                              "вашей почты.");
    }
    return QStringLiteral("Ожидаем подтверждение законного представителя по ссылке из письма…");
}

} // namespace

// consentPageBase is called each time a link is mailed, not once here.
RegistrationEndpoints::RegistrationEndpoints(const Database &database, const SessionStore &sessions,
                                             const PasswordWork &passwordWork, MailQueue &mail,
                                             std::chrono::hours sessionLifetime,
                                             std::function<QString()> consentPageBase,
                                             QObject *parent)
    : QObject(parent),
      m_database(database),
      m_users(database),
      m_pending(database),
      m_codes(database),
      m_mailLimit(database),
      m_sessions(sessions),
      m_passwordWork(passwordWork),
      m_mail(mail),
      m_sessionLifetime(sessionLifetime),
      m_consentPageBase(std::move(consentPageBase))
{}

// All five routes are anonymous POSTs under one prefix and name the registration by body fields,
// not by a session.
void RegistrationEndpoints::registerRoutes(Router &router)
{
    const QString prefix = QStringLiteral("/api/auth/register-free/");
    router.add(HttpMethod::Post, prefix + QStringLiteral("start"), Access::Anonymous,
               [this](const ApiRequest &request) { return start(request); });
    router.add(HttpMethod::Post, prefix + QStringLiteral("status"), Access::Anonymous,
               [this](const ApiRequest &request) { return status(request); });
    router.add(HttpMethod::Post, prefix + QStringLiteral("confirm"), Access::Anonymous,
               [this](const ApiRequest &request) { return confirm(request); });
    router.add(HttpMethod::Post, prefix + QStringLiteral("resend"), Access::Anonymous,
               [this](const ApiRequest &request) { return resend(request); });
    router.add(HttpMethod::Post, prefix + QStringLiteral("cancel"), Access::Anonymous,
               [this](const ApiRequest &request) { return cancel(request); });
}

HandlerResult RegistrationEndpoints::start(const ApiRequest &request)
{
    // The reader returns either a message or a form, and a message answers UnprocessableEntity.
    const auto read = readRegistrationForm(request.body, QDate::currentDate());
    if (const QString *problem = std::get_if<QString>(&read))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    const RegistrationForm form = std::get<RegistrationForm>(read);
    // This is checked again in finishStart(), because an account can appear while the hash runs.
    if (m_users.findByEmail(form.email))
        return alreadyRegistered();

    // The guardian's address counts against the mail limit too, since the guardian is mailed as
    // well.
    QStringList recipients{form.email};
    if (!form.guardianEmail.isEmpty())
        recipients.append(form.guardianEmail);
    if (const std::optional<int> wait
        = m_mailLimit.count(recipients, clientIpText(request.clientAddress)))
        return MailRequestLimit::refusal(*wait);

    // The same person starting again on another device, with the same password, continues
    // where they were. Anyone else replaces the registration: its data, and above all its
    // password, must be those of whoever is about to prove the address with the next code.
    const std::optional<PendingRegistration> pending
        = form.forceRestart ? std::nullopt : m_pending.findByEmail(form.email);
    // This stays empty when there is nothing to resume, which makes the task hash without
    // verifying.
    const QByteArray pendingHash = pending ? pending->passwordHash : QByteArray();
    // One slot does the verify and, when that fails, the hash. A matching password costs one
    // argon2 run, a new password after a mismatch costs two, and one with nothing to resume costs
    // one.
    auto checked = m_passwordWork.tryRun([pendingHash, password = form.password] {
        PasswordOutcome outcome;
        outcome.matchesPending = !pendingHash.isEmpty() && Passwords::verify(pendingHash, password);
        if (!outcome.matchesPending)
            outcome.newHash = Passwords::hash(password);
        return outcome;
    });
    if (!checked)
        return PasswordWork::busyAnswer();
    // pendingHash travels along so that finishStart() can tell whether the row changed while the
    // task ran.
    return checked->then(this, [this, form, pendingHash](const PasswordOutcome &password) {
        return finishStart(form, pendingHash, password);
    });
}

ApiResponse RegistrationEndpoints::finishStart(const RegistrationForm &form,
                                               const QByteArray &pendingHash,
                                               const PasswordOutcome &password)
{
    // The row is read again because another start may have replaced it meanwhile. For example, if
    // two devices start at once with different passwords, the later write changes the stored hash
    // and the earlier one gets the retry message.
    if (password.matchesPending) {
        const std::optional<PendingRegistration> pending = m_pending.findByEmail(form.email);
        if (!pending || pending->passwordHash != pendingHash) {
            return ApiResponse::error(StatusCode::UnprocessableEntity,
                                      QStringLiteral("Регистрация изменилась, пока проверялись "
                                                     "данные. Попробуйте ещё раз."));
        }
        // Resuming issues no new code and mails nothing; the client carries on with the row as it
        // stands.
        QJsonObject answer = statusAnswer(*pending);
        answer.insert(QStringLiteral("resumed"), true);
        return ApiResponse::json(answer);
    }
    if (m_users.findByEmail(form.email))
        return alreadyRegistered(); // created while the password was being hashed

    PendingRegistration registration;
    registration.email = form.email;
    registration.passwordHash = password.newHash;
    registration.role = form.role;
    registration.displayName = form.displayName;
    registration.birthDate = form.birthDate;
    registration.guardianEmail = form.guardianEmail;
    // The consent time is stamped now, when the form carrying the consents is accepted.
    registration.consentsGivenAt = storedNow();

    // The upsert and the mails commit together. mailCodes() also issues the code, which replaces
    // any earlier code for this e-mail.
    Transaction transaction(m_database);
    const StartedRegistration started = m_pending.start(registration);
    mailCodes(started.registration, started.consentToken);
    transaction.commit();

    const QString message = started.registration.needsGuardian()
        ? QStringLiteral("Мы отправили код на %1, а законному представителю (%2) — ссылку для "
                         "подтверждения согласия.")
              .arg(form.email, form.guardianEmail)
        : QStringLiteral("Мы отправили 6-значный код на %1.").arg(form.email);
    // The handle returned is the new one; any handle given out before for this e-mail no longer
    // works.
    return ApiResponse::json({
        {QStringLiteral("resumed"), false},
        {QStringLiteral("pending_token"), started.registration.pendingToken},
        {QStringLiteral("needs_parent_code"), started.registration.needsGuardian()},
        {QStringLiteral("message"), message},
    });
}

HandlerResult RegistrationEndpoints::status(const ApiRequest &request) const
{
    // Either field is enough, and only both empty is refused here.
    if (bodyText(request, "email").isEmpty() && bodyText(request, "pending_token").isEmpty())
        return ApiResponse::error(StatusCode::UnprocessableEntity, QStringLiteral("Укажите email"));
    const std::optional<PendingRegistration> pending = findPending(request);
    // An unknown or expired registration is not an error; the answer just says it is inactive.
    if (!pending)
        return ApiResponse::json({{QStringLiteral("active"), false}});
    return ApiResponse::json(statusAnswer(*pending));
}

HandlerResult RegistrationEndpoints::confirm(const ApiRequest &request)
{
    const QString code = bodyText(request, "teen_code");
    if (!OneTimeCodes::looksLikeCode(code)) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Введите 6-значный код из вашей почты"));
    }
    // Here only the handle finds the registration; the e-mail alone is never enough.
    const QString token = bodyText(request, "pending_token");
    const std::optional<PendingRegistration> pending
        = token.isEmpty() ? std::nullopt : m_pending.findByToken(token);
    if (!pending)
        return registrationGone();
    // The guardian test comes before the code check, so a teen still waiting spends no attempt.
    if (pending->waitsForGuardian()) {
        return ApiResponse::error(StatusCode::Forbidden,
                                  QStringLiteral("Дождитесь, пока законный представитель "
                                                 "подтвердит согласие по ссылке из письма"));
    }
    // The code is checked against the e-mail stored in the pending row, the address it was mailed
    // to.
    const OneTimeCodes::Check check
        = m_codes.check(OneTimeCodes::Purpose::Registration, pending->email, code);
    if (check != OneTimeCodes::Check::Matched) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  OneTimeCodes::refusalText(check));
    }

    NewUser user{pending->email, pending->passwordHash, pending->role, pending->displayName};
    if (pending->birthDate)
        user.birthDate = pending->birthDate->toString(Qt::ISODate);
    // Guardian fields are copied only when a guardian was needed, and the consent time is when the
    // link was used.
    if (pending->needsGuardian()) {
        user.guardianEmail = pending->guardianEmail;
        user.guardianConsentAt = pending->guardianConfirmedAt;
    }
    user.consentsGivenAt = pending->consentsGivenAt;

    Transaction transaction(m_database);
    // create() gives no id when the e-mail was taken meanwhile. The pending row is removed either
    // way, and that removal is committed before the already-registered answer.
    const std::optional<qint64> userId = m_users.create(user);
    m_pending.remove(pending->id);
    if (!userId) {
        transaction.commit();
        return alreadyRegistered();
    }
    // The session is opened before the commit, so the account and its first session are stored
    // together.
    const QString sessionToken = m_sessions.open(*userId, m_sessionLifetime);
    transaction.commit();
    // This is read after the commit. If it comes back empty, the answer still carries the token,
    // with an empty user object.
    const std::optional<User> created = m_users.findById(*userId);
    return ApiResponse::json({
        {QStringLiteral("token"), sessionToken},
        {QStringLiteral("user"), created ? created->toJson() : QJsonObject()},
        {QStringLiteral("message"), QStringLiteral("Регистрация завершена")},
    });
}

HandlerResult RegistrationEndpoints::resend(const ApiRequest &request)
{
    const QString token = bodyText(request, "pending_token");
    // Resending needs the handle, unlike status and cancel, which also accept the e-mail.
    const std::optional<PendingRegistration> pending
        = token.isEmpty() ? std::nullopt : m_pending.findByToken(token);
    if (!pending)
        return registrationGone();
    QStringList recipients{pending->email};
    // The guardian is mailed again only while consent is still awaited; once it is given, only the
    // code goes out.
    if (pending->waitsForGuardian())
        recipients.append(pending->guardianEmail);
    if (const std::optional<int> wait
        = m_mailLimit.count(recipients, clientIpText(request.clientAddress)))
        return MailRequestLimit::refusal(*wait);

    Transaction transaction(m_database);
    // A fresh link replaces the old one because the plain link is not stored and cannot be mailed
    // again.
    const QString consentToken
        = pending->waitsForGuardian() ? m_pending.renewConsentLink(pending->id) : QString();
    // A new code is issued as well, so the code mailed before stops matching.
    mailCodes(*pending, consentToken);
    transaction.commit();
    return ApiResponse::json(
        {{QStringLiteral("message"),
          consentToken.isEmpty() ? QStringLiteral("Код отправлен повторно")
                                 : QStringLiteral("Код и ссылка отправлены повторно")}});
}

HandlerResult RegistrationEndpoints::cancel(const ApiRequest &request)
{
    if (bodyText(request, "email").isEmpty() && bodyText(request, "pending_token").isEmpty())
        return ApiResponse::error(StatusCode::UnprocessableEntity, QStringLiteral("Укажите email"));
    // A registration already gone counts as cancelled: the client may then forget it too.
    if (const std::optional<PendingRegistration> pending = findPending(request)) {
        // The row and its outstanding code go together, so a cancelled registration leaves no live
        // code behind.
        Transaction transaction(m_database);
        m_pending.remove(pending->id);
        m_codes.discard(OneTimeCodes::Purpose::Registration, pending->email);
        transaction.commit();
    }
    return ApiResponse::json({{QStringLiteral("message"), QStringLiteral("Регистрация отменена")}});
}

std::optional<PendingRegistration>
RegistrationEndpoints::findPending(const ApiRequest &request) const
{
    // The handle is tried first. When it is empty or finds nothing, the e-mail is used, so a stale
    // handle still finds a newer registration for the same address.
    const QString token = bodyText(request, "pending_token");
    if (!token.isEmpty()) {
        if (std::optional<PendingRegistration> found = m_pending.findByToken(token))
            return found;
    }
    const QString email = normalizeEmail(bodyText(request, "email"));
    // An empty or overlong address returns nothing without a query.
    if (email.isEmpty() || email.size() > longestEmail)
        return std::nullopt;
    return m_pending.findByEmail(email);
}

void RegistrationEndpoints::mailCodes(const PendingRegistration &registration,
                                      const QString &consentToken)
{
    // A code is issued on every call, so each restart and each resend invalidates the earlier
    // code.
    const QString code = m_codes.issue(OneTimeCodes::Purpose::Registration, registration.email);
    m_mail.enqueue(
        AccountMails::registrationCode(registration.email, registration.displayName, code));
    if (!consentToken.isEmpty()) {
        // The link is the configured page base, then /consent/, then the plain token. The expiry
        // shown is that of the stored row.
        m_mail.enqueue(AccountMails::guardianConsent(
            registration.guardianEmail, registration.displayName, registration.email,
            m_consentPageBase() + QStringLiteral("/consent/") + consentToken,
            registration.expiresAt));
    }
}

// The handle is included so a client that found the row by e-mail can go on to confirm, which
// needs the handle. guardian_link_confirmed tells the client whether the code can be entered yet.
QJsonObject RegistrationEndpoints::statusAnswer(const PendingRegistration &registration) const
{
    return {
        {QStringLiteral("active"), true},
        {QStringLiteral("pending_token"), registration.pendingToken},
        {QStringLiteral("needs_parent_code"), registration.needsGuardian()},
        {QStringLiteral("guardian_link_confirmed"), registration.guardianConfirmedAt.has_value()},
        {QStringLiteral("email"), registration.email},
        {QStringLiteral("display_name"), registration.displayName},
        {QStringLiteral("role"), roleName(registration.role)},
        {QStringLiteral("guardian_email"), registration.guardianEmail},
        {QStringLiteral("message"), waitingMessage(registration)},
    };
}
