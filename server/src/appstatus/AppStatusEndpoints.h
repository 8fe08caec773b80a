#pragma once

#include "appstatus/AppSettings.h"

class Router;

// GET /api/app-status: read before sign-in, so it needs no token.
class AppStatusEndpoints
{
public:
    explicit AppStatusEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    AppSettings m_settings;
};
