#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// A protected place for secrets such as the session token. The program never keeps them
// in its plain settings file.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
    virtual QCoro::Task<> write(const QString &key, const QString &secret) = 0;
    virtual QCoro::Task<> remove(const QString &key) = 0;
};

// Holds secrets for the life of the process only: the fallback when the system's
// credential store cannot be reached, and the store tests use.
class MemoryCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<> write(const QString &key, const QString &secret) override;
    QCoro::Task<> remove(const QString &key) override;

private:
    QHash<QString, QString> m_secrets;
};
