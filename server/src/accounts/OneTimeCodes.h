#pragma once

#include <QString>

class Database;

// The six-digit codes mailed to prove that someone reads an address: one live code per purpose
// and address, valid 30 minutes, five tries. Only a salted hash is stored; a code is compared
// in constant time and used once, even when two instances check it at the same moment.
class OneTimeCodes
{
public:
    enum class Purpose { Registration, PasswordReset };
    enum class Check { Matched, Wrong, Expired, TooManyAttempts, Missing };

    static constexpr int validMinutes = 30;
    static constexpr int attemptsAllowed = 5;

    explicit OneTimeCodes(const Database &database);

    // A new code for the address, replacing any earlier one; the caller mails it.
    QString issue(Purpose purpose, const QString &email) const;
    // Counts the attempt before comparing, so guesses sent side by side all count.
    Check check(Purpose purpose, const QString &email, const QString &code) const;
    void discard(Purpose purpose, const QString &email) const;

    static bool looksLikeCode(const QString &code);
    // What to tell the person when a check did not match.
    static QString refusalText(Check check);

private:
    const Database &m_database;
};
