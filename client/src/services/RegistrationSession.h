#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// A registration the server holds between its start and the e-mail code.
struct PendingRegistration
{
    QString pendingToken;
    QString email;
    bool needsParentCode = false;
    QString displayName;
    QString role;
    std::optional<QString> guardianEmail;
};

// The registration a user may come back to. Its details are kept in the settings store; the
// token, which lets anyone holding it finish the registration, in the credential store.
class RegistrationSession
{
public:
    RegistrationSession() = delete;

    static QCoro::Task<> save(const PendingRegistration &pending);
    // None when nothing is stored or the record is unreadable; the token may be empty.
    static QCoro::Task<std::optional<PendingRegistration>> load();
    static QCoro::Task<> clear();
};
