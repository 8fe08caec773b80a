#pragma once

#include "http/ApiResponse.h"
#include "parent/CabinetStore.h"
#include "parent/DailyTips.h"

class Router;
struct ApiRequest;

// The parent cabinet under /api/parent/cabinet: the overview with today's tip, the tips released
// so far, the conversation scenarios and the help algorithms. Parents only.
class CabinetEndpoints
{
public:
    explicit CabinetEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    ApiResponse overview(const ApiRequest &request) const;
    ApiResponse tips(const ApiRequest &request) const;
    ApiResponse dialogs(const ApiRequest &request) const;
    ApiResponse dialog(const ApiRequest &request) const;
    ApiResponse algorithms(const ApiRequest &request) const;
    ApiResponse algorithm(const ApiRequest &request) const;

    CabinetStore m_store;
    DailyTips m_dailyTips;
};
