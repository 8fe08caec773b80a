#pragma once

#include "accounts/LoginThrottle.h"
#include "accounts/MailRequestLimit.h"
#include "accounts/OneTimeCodes.h"
#include "accounts/PasswordWork.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "http/Router.h"

#include <QObject>

class Database;
class MailQueue;

// POST /api/auth/password-reset/request mails a code to the account's address;
// /confirm takes the code and a new password, and ends every session of the account. Neither
// answer tells whether an address has an account: an unknown address gets the same answer
// through the same steps (a code is even issued for it, just never mailed).
class PasswordResetEndpoints final : public QObject
{
    Q_OBJECT

public:
    PasswordResetEndpoints(const Database &database, const SessionStore &sessions,
                           const PasswordWork &passwordWork, MailQueue &mail,
                           QObject *parent = nullptr);

    void registerRoutes(Router &router);

private:
    HandlerResult request(const ApiRequest &request);
    HandlerResult confirm(const ApiRequest &request);
    ApiResponse finishConfirm(qint64 userId, const QString &email, const QByteArray &newHash);

    const Database &m_database;
    UserStore m_users;
    OneTimeCodes m_codes;
    MailRequestLimit m_mailLimit;
    LoginThrottle m_loginThrottle;
    const SessionStore &m_sessions;
    const PasswordWork &m_passwordWork;
    MailQueue &m_mail;
};
