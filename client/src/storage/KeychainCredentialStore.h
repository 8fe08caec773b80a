#pragma once

#include "storage/CredentialStore.h"

// The operating system's credential store (Secret Service, Windows Credential Manager …).
// When it cannot be reached, secrets are kept for this run only: never written in the clear.
class KeychainCredentialStore final : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Tivola"));

    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<> write(const QString &key, const QString &secret) override;
    QCoro::Task<> remove(const QString &key) override;

    bool usesSessionOnlyFallback() const { return m_unreachable; }

private:
    QString m_service;
    bool m_unreachable = false;
    MemoryCredentialStore m_sessionOnly;
};
