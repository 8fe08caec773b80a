#pragma once

#include "http/Router.h"

class Database;

// The social worker's desk, /api/social-worker/…: the profile users see (the name on the
// account and an avatar of the avatar table). Social workers and the super administrator pass
// (Access::SocialWorker).
class SocialWorkerEndpoints
{
public:
    explicit SocialWorkerEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

    // The avatar ids a profile may name; "" is no avatar.
    static const QStringList &avatarIds();

private:
    QJsonObject profileOf(const User &user) const;
    HandlerResult saveProfile(const ApiRequest &request) const;

    const Database &m_database;
};
