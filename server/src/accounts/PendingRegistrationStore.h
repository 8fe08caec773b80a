#pragma once

#include "identity/Role.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class Database;

// A sign-up between its start and the e-mail code: the account is created only at
// confirmation, from what is kept here.
struct PendingRegistration
{
    qint64 id = 0;
    QString pendingToken;
    QString email;
    QByteArray passwordHash;
    Role role = Role::Teen;
    QString displayName;
    std::optional<QDate> birthDate; // teens only
    QString guardianEmail; // empty when no guardian has to consent
    std::optional<QString> guardianConfirmedAt;
    QString consentsGivenAt; // when the terms and the personal-data consent were accepted
    QString expiresAt;

    bool needsGuardian() const { return !guardianEmail.isEmpty(); }
    bool waitsForGuardian() const { return needsGuardian() && !guardianConfirmedAt; }
};

// A registration just stored, and its guardian's link (empty when no guardian has to consent),
// which exists nowhere else.
struct StartedRegistration
{
    PendingRegistration registration;
    QString consentToken;
};

// The pending_registrations table: one registration per e-mail, found by its handle, by e-mail,
// or by the guardian's link. The handle is random but no secret: the client's resume asks for
// it by e-mail alone, so it is kept as it is, and the mailed code is what proves the address.
// The guardian's link is a secret (it gives consent), a SecretToken stored only as its hash.
// A registration left unfinished for a week is gone.
class PendingRegistrationStore
{
public:
    static constexpr int lifetimeDays = 7;

    explicit PendingRegistrationStore(const Database &database);

    std::optional<PendingRegistration> findByToken(const QString &pendingToken) const;
    std::optional<PendingRegistration> findByEmail(const QString &email) const;
    std::optional<PendingRegistration> findByConsentLink(const QString &consentToken) const;

    // Stores it in place of any registration pending for the same e-mail (whose handle and
    // link stop working) under a new handle and link. registration.id, pendingToken,
    // guardianConfirmedAt and expiresAt are ignored.
    StartedRegistration start(const PendingRegistration &registration) const;
    // A new guardian link; the old one stops working.
    QString renewConsentLink(qint64 id) const;
    // Records the guardian's consent and spends the link; nullopt when the link is unknown,
    // spent or expired.
    std::optional<PendingRegistration> confirmGuardian(const QString &consentToken) const;
    void remove(qint64 id) const;

private:
    std::optional<PendingRegistration> findOne(const QString &condition,
                                               const QVariant &value) const;

    const Database &m_database;
};
