#pragma once

#include <functional>

#include "admin/AdminUsers.h"
#include "http/ApiResponse.h"
#include "http/Router.h"

#include <QObject>

class Database;
class PasswordWork;

// The super administrator's console, /api/admin/…: statistics, the sign-in audit, users and
// their detail, social-worker accounts, the participation report and every export. Only the
// super administrator passes (Access::SuperAdmin). Exports are built off the event loop on
// their own database connection.
class AdminEndpoints final : public QObject
{
    Q_OBJECT

public:
    AdminEndpoints(const Database &database, const PasswordWork &passwordWork,
                   QObject *parent = nullptr);

    // Where the user detail takes xp, points and level from (the rewards area's balance).
    void setBalanceSource(AdminUsers::BalanceSource source) { m_balance = std::move(source); }
    // How an account is deleted for good (the accounts area's removal, with the forum's part).
    void setAccountRemoval(std::function<bool(qint64 userId)> remove)
    {
        m_removeAccount = std::move(remove);
    }

    void registerRoutes(Router &router);

private:
    HandlerResult removeUser(const ApiRequest &request) const;
    HandlerResult stats() const;
    HandlerResult authAudit(const ApiRequest &request) const;
    HandlerResult users(const ApiRequest &request) const;
    HandlerResult userDetail(const ApiRequest &request) const;
    HandlerResult createSocialWorker(const ApiRequest &request);
    HandlerResult backupTable(const ApiRequest &request) const;
    // Runs build(database) on a worker thread with a connection of its own; the bytes go out
    // as an attachment named "vesk_<kind>_<moment>.<extension>".
    HandlerResult
    fileAnswer(const QString &kind, const QString &extension,
               std::function<QByteArray(const Database &, const QDateTime &)> build) const;

    const Database &m_database;
    const PasswordWork &m_passwordWork;
    AdminUsers::BalanceSource m_balance = &AdminUsers::earnedInLessons;
    std::function<bool(qint64 userId)> m_removeAccount;
};
