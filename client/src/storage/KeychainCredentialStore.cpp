/*
 * Stores secrets in the system keychain through QtKeychain jobs, each awaited for at most five
 * seconds. Once any job times out, or fails with an error other than not-found, the store switches
 * to an in-memory copy for the rest of the run. From then on reads and writes use only that copy.
 * remove clears the memory copy first, and then the keychain entry while the keychain is
 * reachable.
 */
#include "storage/KeychainCredentialStore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A credential service that hangs (a locked keyring waiting for a prompt nobody sees)
// must not hold up start-up for ever.
constexpr auto jobTimeLimit = 5s;

struct JobDeleter
{
    // deleteLater lets Qt finish any signal delivery on the job before the job is freed.
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename JobType>
using JobPtr = std::unique_ptr<JobType, JobDeleter>;

// Finished: the job's error; std::nullopt when the job did not finish in time.
QCoro::Task<std::optional<QKeychain::Error>> runJob(QKeychain::Job *job)
{
    // With auto-delete off, JobPtr owns the job, so read can still take textData after finished.
    job->setAutoDelete(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, jobTimeLimit);
    if (!finished)
        co_return std::nullopt;
    co_return job->error();
}

bool storeUnreachable(const std::optional<QKeychain::Error> &result)
{
    // A missing entry is a normal answer, so it does not count as unreachable.
    return !result || (*result != QKeychain::NoError && *result != QKeychain::EntryNotFound);
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(const QString &key)
{
    if (m_unreachable)
        co_return co_await m_sessionOnly.read(key);
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    const auto result = co_await runJob(job.get());
    if (storeUnreachable(result)) {
        // Once set, the flag stays set for the run; this read is then served from memory, which
        // holds only secrets written after the switch.
        m_unreachable = true;
        co_return co_await m_sessionOnly.read(key);
    }
    if (*result == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> KeychainCredentialStore::write(const QString &key, const QString &secret)
{
    if (!m_unreachable) {
        JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
        job->setKey(key);
        job->setTextData(secret);
        const auto result = co_await runJob(job.get());
        // A failed write sets the flag, and the secret then goes to memory in this same call.
        m_unreachable = storeUnreachable(result);
    }
    if (m_unreachable)
        co_await m_sessionOnly.write(key, secret);
}

QCoro::Task<> KeychainCredentialStore::remove(const QString &key)
{
    // Clearing memory first removes any secret kept there after a fallback, even if the keychain
    // deletion then fails.
    co_await m_sessionOnly.remove(key);
    if (m_unreachable)
        co_return;
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    const auto result = co_await runJob(job.get());
    m_unreachable = storeUnreachable(result);
}
