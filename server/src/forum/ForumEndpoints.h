#pragma once

#include "accounts/UserStore.h"
#include "forum/ForumStore.h"
#include "http/ApiResponse.h"

class Router;
struct ApiRequest;

// The parents' forum: topics, comments, reports, deletions and restrictions under
// /api/forum/. What is allowed to whom is ForumRules'; every check happens here, on the server,
// whatever the program shows.
class ForumEndpoints
{
public:
    ForumEndpoints(const Database &database, int reportThreshold);

    void registerRoutes(Router &router) const;

private:
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse create(const ApiRequest &request) const;
    ApiResponse detail(const ApiRequest &request) const;
    ApiResponse comment(const ApiRequest &request) const;
    ApiResponse report(const ApiRequest &request) const;
    ApiResponse removePost(const ApiRequest &request) const;
    ApiResponse removeComment(const ApiRequest &request) const;
    ApiResponse ban(const ApiRequest &request) const;

    const Database &m_database;
    ForumStore m_forum;
    UserStore m_users;
    int m_reportThreshold;
};
