#pragma once

#include <QString>

#include <optional>

class Database;

struct LoginAttempt
{
    std::optional<qint64> userId;
    QString email;
    bool success = false;
    QString clientIp;
    std::optional<QString> deviceInfo; // the JSON text the client sent
};

// Every sign-in attempt, kept for the administrators' audit screen.
class AuthAudit
{
public:
    explicit AuthAudit(const Database &database);

    void record(const LoginAttempt &attempt) const;

private:
    const Database &m_database;
};
