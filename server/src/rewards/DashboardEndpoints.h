#pragma once

#include "http/Router.h"
#include "learning/CourseCatalog.h"
#include "learning/ProgressStore.h"
#include "rewards/ShopStore.h"

#include <functional>

class Database;

// Figures other areas own, asked for one user; each answers for that user alone.
struct DashboardSources
{
    // Answers of mentors the user has not opened yet (the support area's).
    std::function<int(qint64 userId)> unreadAnswers;
    // Whether the mood streak earned the red theme (the emotions area's).
    std::function<bool(qint64 userId)> redThemeUnlocked;
};

// GET /api/dashboard: the user's standing, their course progress and the lessons still ahead of
// them as quests.
class DashboardEndpoints
{
public:
    // Quests listed at most; the rest are only counted.
    static constexpr int questsDisplayLimit = 20;

    DashboardEndpoints(const Database &database, DashboardSources sources);

    void registerRoutes(Router &router) const;

private:
    ApiResponse dashboard(const ApiRequest &request) const;

    const Database &m_database;
    DashboardSources m_sources;
    CourseCatalog m_catalog;
    ProgressStore m_progress;
    ShopStore m_shop;
};
