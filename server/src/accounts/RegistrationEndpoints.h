#pragma once

#include "accounts/MailRequestLimit.h"
#include "accounts/OneTimeCodes.h"
#include "accounts/PasswordWork.h"
#include "accounts/PendingRegistrationStore.h"
#include "accounts/RegistrationForm.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "http/Router.h"

#include <QObject>

#include <chrono>
#include <functional>

class Database;
class MailQueue;

// The anonymous calls of sign-up under /api/auth/register-free/: start keeps the form as a
// pending registration and mails a code (and, for a teen under 18, a consent link to the
// guardian, see GuardianConsentEndpoints); status tells a client, on this device or another,
// where a registration stands; confirm takes the code and creates the account, signed in;
// resend mails a new code (and link); cancel forgets the registration.
class RegistrationEndpoints final : public QObject
{
    Q_OBJECT

public:
    // consentPageBase: the public address the guardian's link starts with, without a trailing
    // slash.
    RegistrationEndpoints(const Database &database, const SessionStore &sessions,
                          const PasswordWork &passwordWork, MailQueue &mail,
                          std::chrono::hours sessionLifetime,
                          std::function<QString()> consentPageBase, QObject *parent = nullptr);

    void registerRoutes(Router &router);

private:
    struct PasswordOutcome
    {
        bool matchesPending = false; // the password of the registration already pending
        QByteArray newHash; // set otherwise
    };

    HandlerResult start(const ApiRequest &request);
    ApiResponse finishStart(const RegistrationForm &form, const QByteArray &pendingHash,
                            const PasswordOutcome &password);
    HandlerResult status(const ApiRequest &request) const;
    HandlerResult confirm(const ApiRequest &request);
    HandlerResult resend(const ApiRequest &request);
    HandlerResult cancel(const ApiRequest &request);

    // By the handle when it is known, else by the e-mail; either may be empty.
    std::optional<PendingRegistration> findPending(const ApiRequest &request) const;
    // A new code to the e-mail, and the consent link to the guardian when one is given.
    void mailCodes(const PendingRegistration &registration, const QString &consentToken);
    QJsonObject statusAnswer(const PendingRegistration &registration) const;

    const Database &m_database;
    UserStore m_users;
    PendingRegistrationStore m_pending;
    OneTimeCodes m_codes;
    MailRequestLimit m_mailLimit;
    const SessionStore &m_sessions;
    const PasswordWork &m_passwordWork;
    MailQueue &m_mail;
    std::chrono::hours m_sessionLifetime;
    std::function<QString()> m_consentPageBase;
};
