#pragma once

#include "http/Router.h"
#include "rewards/ShopStore.h"

class Database;

// The points shop and what a learner shows of it: GET /api/rewards, POST /api/rewards/<id>/buy,
// POST /api/profile/badge, GET /api/profile/avatars, GET /api/profile/badges and
// GET /api/teen/levels. Prices and points are Points' and the catalogue's; these routes check
// input, ask the store and answer.
class RewardsEndpoints
{
public:
    explicit RewardsEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    ApiResponse catalogue(const ApiRequest &request) const;
    ApiResponse buy(const ApiRequest &request) const;
    ApiResponse equipBadge(const ApiRequest &request) const;
    ApiResponse avatars(const ApiRequest &request) const;
    ApiResponse badges(const ApiRequest &request) const;
    ApiResponse levels(const ApiRequest &request) const;

    const Database &m_database;
    ShopStore m_shop;
};
