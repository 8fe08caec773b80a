#pragma once

#include <QString>

#include <optional>

class Database;

// Failed sign-ins per client address, whatever e-mails they name: past 20 in ten minutes the
// address waits for the ten minutes to pass. It guards the password hashing, not the accounts,
// which the per-e-mail throttle does. Kept in the database, so that an address cannot spread
// its attempts over the instances behind a proxy; the window is judged by the database's
// clock, which all instances share.
class AddressThrottle
{
public:
    explicit AddressThrottle(const Database &database);

    // Whole seconds before the address may try again, nullopt when it may try now.
    std::optional<int> secondsUntilAllowed(const QString &address) const;
    void recordFailure(const QString &address) const;

private:
    const Database &m_database;
};
