#pragma once

#include "identity/User.h"

#include <QByteArray>
#include <QString>

#include <optional>

class SqlRow;

class Database;

struct NewUser
{
    QString email; // normalised by the store
    QByteArray passwordHash;
    Role role = Role::Teen;
    QString displayName;
    bool isSuperAdmin = false;
    // Self-registered accounts: what the sign-up recorded. Stored times.
    std::optional<QString> birthDate = std::nullopt; // ISO date
    std::optional<QString> guardianEmail = std::nullopt;
    std::optional<QString> consentsGivenAt
        = std::nullopt; // the terms and the personal-data consent
    std::optional<QString> guardianConsentAt = std::nullopt;
};

struct Credentials
{
    qint64 userId = 0;
    QByteArray passwordHash;
};

class UserStore
{
public:
    explicit UserStore(const Database &database);

    // The new id, or nullopt when the e-mail is already taken.
    std::optional<qint64> create(const NewUser &user) const;

    std::optional<User> findById(qint64 id) const;
    std::optional<User> findByEmail(const QString &email) const;
    std::optional<Credentials> credentials(const QString &email) const;
    void setPasswordHash(qint64 userId, const QByteArray &passwordHash) const;
    // The full name printed on the user's certificates.
    void setCertificateName(qint64 userId, const QString &name) const;

    // Column list for "FROM users u" (also used where users are joined) and its reader.
    static QString selectColumns();
    static User readUser(const SqlRow &row);

private:
    std::optional<User> findOne(const QString &condition, const QVariant &value) const;

    const Database &m_database;
};
