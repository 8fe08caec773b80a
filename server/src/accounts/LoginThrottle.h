#pragma once

#include <QString>

#include <optional>

class Database;

// The longer of two waits, where nullopt means "no wait": a sign-in waits for every lock on it.
std::optional<int> longerWait(std::optional<int> first, std::optional<int> second);

// Consecutive failed sign-ins per e-mail and client address, kept in the database so a restart
// does not reset them and every instance behind a proxy counts the same failures. From the fifth failure on, that address is refused for a wait that starts
// at 30 s and doubles with each further failure, up to 15 minutes; a success clears the counts.
// Failures from elsewhere do not lock the owner out, short of a ceiling: once the e-mail's
// failures from all addresses together reach 50, every address waits 15 minutes from the last.
class LoginThrottle
{
public:
    explicit LoginThrottle(const Database &database);

    // Whole seconds left before the e-mail may try again from the address, nullopt when it may
    // try now.
    std::optional<int> secondsUntilAllowed(const QString &email, const QString &clientIp) const;

    // Counts a failed attempt that was allowed when it started. Returns the wait instead, and
    // counts nothing, when meanwhile a lock began (set through another instance).
    std::optional<int> recordFailure(const QString &email, const QString &clientIp) const;
    void recordSuccess(const QString &email) const;

    // The wait imposed after that many consecutive failures (0 below the threshold).
    static int lockSecondsAfter(int consecutiveFailures);

private:
    const Database &m_database;
};
