#pragma once

#include "accounts/AccountRemoval.h"
#include "accounts/LoginThrottle.h"
#include "accounts/PasswordWork.h"
#include "accounts/UserStore.h"
#include "http/Router.h"
#include "rewards/ShopStore.h"

#include <QObject>

class Database;

// A user's own account: PUT /api/profile/display-name and DELETE /api/profile/account.
class ProfileEndpoints final : public QObject
{
    Q_OBJECT

public:
    ProfileEndpoints(const Database &database, const PasswordWork &passwordWork,
                     AccountRemoval::ForumAnonymiser anonymiseForum, QObject *parent = nullptr);

    void registerRoutes(Router &router);

private:
    ApiResponse renameUser(const ApiRequest &request) const;
    HandlerResult deleteAccount(const ApiRequest &request);
    ApiResponse finishDeletion(const User &user, const QString &clientIp, bool passwordMatches);

    const Database &m_database;
    const PasswordWork &m_passwordWork;
    UserStore m_users;
    ShopStore m_shop;
    // The password that confirms a deletion is guessed no faster than the one that signs in.
    LoginThrottle m_throttle;
    AccountRemoval m_removal;
};
