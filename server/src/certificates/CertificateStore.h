#pragma once

#include "certificates/CertificateKind.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

struct IssuedCertificate
{
    qint64 id = 0;
    qint64 userId = 0;
    CertificateKind kind = CertificateKind::Ambassador;
    QString code;
    QString recipientName;
    QDateTime issuedAt;
};

// The certificates issued, one row each.
class CertificateStore
{
public:
    explicit CertificateStore(const Database &database);

    std::optional<IssuedCertificate> find(qint64 id) const;
    std::optional<IssuedCertificate> held(qint64 userId, CertificateKind kind) const;
    // The user's certificates, oldest first.
    QList<IssuedCertificate> ofUser(qint64 userId) const;

    // Stores the certificate (its id is ignored) unless the user holds one of its kind or its
    // code is taken; the new id, or nullopt. One statement, so two requests side by side on two
    // instances store one.
    std::optional<qint64> addUnlessHeld(const IssuedCertificate &certificate) const;

private:
    const Database &m_database;
};
