#pragma once

#include <QString>

#include <optional>

class Database;

// Consecutive failed sign-ins per e-mail, kept in the database so a restart does not reset them.
// From the fifth failure on, sign-in is refused for a wait that starts at 30 s and doubles with
// each further failure, up to 15 minutes; a success clears the count.
class LoginThrottle
{
public:
    explicit LoginThrottle(const Database &database);

    // Whole seconds left before the e-mail may try again, nullopt when it may try now.
    std::optional<int> secondsUntilAllowed(const QString &email) const;

    void recordFailure(const QString &email) const;
    void recordSuccess(const QString &email) const;

    // The wait imposed after that many consecutive failures (0 below the threshold).
    static int lockSecondsAfter(int consecutiveFailures);

private:
    const Database &m_database;
};
