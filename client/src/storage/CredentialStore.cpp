/*
 * Keeps secrets in a hash. Each coroutine finishes without suspending.
 */
#include "storage/CredentialStore.h"

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(const QString &key)
{
    const auto found = m_secrets.constFind(key);
    // A missing key gives std::nullopt, but a stored empty secret is still returned.
    if (found == m_secrets.constEnd())
        co_return std::nullopt;
    co_return QString(*found);
}

QCoro::Task<> MemoryCredentialStore::write(const QString &key, const QString &secret)
{
    m_secrets.insert(key, secret);
    co_return;
}

QCoro::Task<> MemoryCredentialStore::remove(const QString &key)
{
    m_secrets.remove(key);
    co_return;
}
