#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

// Who is signed in: the user record as the server last sent it, the role and permission
// questions the rest of the program asks, and the sign-in, registration and password-reset
// calls. The session token itself is kept by ApiService.
class AuthService
{
public:
    AuthService() = delete;

    static std::optional<QJsonObject> currentUser();
    // Replaces the record; `persist` also stores it (sign-in, profile changes).
    static void setCurrentUser(const QJsonObject &user, bool persist = true);

    static QString role();
    static bool isTeen();
    static bool isParent();
    static bool isSocialWorker();
    static bool isSuperAdmin();
    static bool isModerator();
    static bool isForumPermanentlyBanned();
    static bool isForumReadonly();
    static bool canWriteForum();
    static std::optional<QString> forumReadonlyUntil();

    // How long the automatic sign-in waits for the server to confirm the stored session.
    static constexpr std::chrono::milliseconds sessionCheckTimeLimit{5'000};

    // Whether a usable session exists: the server's word when it answers in time (a refusal
    // ends the session), else the stored record. The request is cancelled at the time limit,
    // so nothing arriving later can change the session. Callers put no time limit of their own
    // around it.
    static QCoro::Task<bool> tryAutoLogin();
    static QCoro::Task<QJsonObject> login(const QString &login, const QString &password);
    static QCoro::Task<> logout();
    static QCoro::Task<> refreshUser();

    struct RegistrationRequest
    {
        QString email;
        QString password;
        QString role;
        QString displayName;
        bool pdConsent = false;
        bool termsConsent = false;
        std::optional<QString> birthDate;
        std::optional<QString> guardianEmail;
    };
    static QCoro::Task<QJsonObject> startRegistration(const RegistrationRequest &request);
    static QCoro::Task<QJsonObject> registrationStatus(const QString &email,
                                                       const QString &pendingToken = {});
    static QCoro::Task<QJsonObject> confirmRegistration(const QString &pendingToken,
                                                        const QString &teenCode);
    static QCoro::Task<QString> resendRegistrationCodes(const QString &pendingToken);
    static QCoro::Task<QString> cancelRegistration(const QString &email,
                                                   const QString &pendingToken = {});
    static QCoro::Task<QString> requestPasswordReset(const QString &email);
    static QCoro::Task<> resetPassword(const QString &code, const QString &email,
                                       const QString &password);

    // The configured super-administrator address (lower case; empty disables the e-mail rule).
    static QString superAdminEmail();
    static void setSuperAdminEmail(const QString &email);

    // Forgets the in-memory record (a new start of the program).
    static void reset();

private:
    static QCoro::Task<> saveSession(const QJsonObject &answer);
};
