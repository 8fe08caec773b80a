/*
 * Answers the dashboard by joining the user's standing and profile choices with their programme.
 * The catalog and progress stores feed LearningRules::evaluate, whose themes and lessons are
 * walked in order to count completed lessons and to collect the unfinished ones as quest records.
 * Only the first questsDisplayLimit quests are listed. Figures owned by other areas arrive through
 * the DashboardSources callbacks, and either callback may be empty.
 */
#include "rewards/DashboardEndpoints.h"

#include "learning/LearningRules.h"
#include "rewards/Points.h"
#include "rewards/RewardsJson.h"

#include <QJsonArray>

namespace {

// Shapes one lesson as a quest; unlock_message is added only for locked lessons, so open quests
// carry no such key.
QJsonObject quest(const ThemeView &theme, const LessonView &lesson)
{
    QJsonObject record{
        {QStringLiteral("lesson_id"), lesson.content.id},
        {QStringLiteral("title"), lesson.content.title},
        {QStringLiteral("course_title"), theme.content.title},
        {QStringLiteral("course_id"), theme.content.id},
        {QStringLiteral("xp_reward"), lesson.content.xpReward},
        {QStringLiteral("points_reward"), lesson.content.pointsReward},
        {QStringLiteral("is_unlocked"), lesson.unlocked},
    };
    if (!lesson.unlocked)
        record.insert(QStringLiteral("unlock_message"), lesson.unlockMessage);
    return record;
}

} // namespace

DashboardEndpoints::DashboardEndpoints(const Database &database, DashboardSources sources)
    : m_database(database),
      m_sources(std::move(sources)),
      m_catalog(database),
      m_progress(database),
      m_shop(database)
{}

void DashboardEndpoints::registerRoutes(Router &router) const
{
    router.add(HttpMethod::Get, QStringLiteral("/api/dashboard"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return dashboard(request); });
}

ApiResponse DashboardEndpoints::dashboard(const ApiRequest &request) const
{
    const User &user = *request.user;
    QJsonObject record = RewardsJson::userWithStanding(
        user, Points::standingOf(m_database, user.id), m_shop.choices(user.id));
    // An empty callback counts as not unlocked, so a missing source is never called.
    record.insert(QStringLiteral("red_theme_unlocked"),
                  m_sources.redThemeUnlocked && m_sources.redThemeUnlocked(user.id));

    // Every lesson not completed yet in a released theme is a quest, open or not, in the
    // programme's order. Staff follow no programme and have none.
    int completed = 0;
    int total = 0;
    int activeQuests = 0;
    QJsonArray quests;
    // When audienceOf gives no audience, every count stays 0 and quests stays empty, which the
    // guard below turns into 0 percent.
    if (const std::optional<Audience> audience = audienceOf(user.role)) {
        const LearnerProgress learner = m_progress.learner(user.id, *audience);
        const Programme programme
            = LearningRules::evaluate(*audience, m_catalog.programme(*audience), learner.lessons,
                                      learner.finishedThemes, learner.now);
        for (const ThemeView &theme : programme.themes) {
            for (const LessonView &lesson : theme.lessons) {
                ++total;
                if (lesson.progress.completed) {
                    ++completed;
                    continue;
                }
                // activeQuests counts every unfinished lesson, while quests stops growing at the
                // limit: with 25 unfinished lessons the count is 25 and 20 are listed.
                ++activeQuests;
                if (quests.size() < questsDisplayLimit)
                    quests.append(quest(theme, lesson));
            }
        }
    }
    // The percent is integer division and rounds down: 2 of 3 lessons give 66. An empty
    // unreadAnswers callback answers 0.
    return ApiResponse::json({
        {QStringLiteral("user"), record},
        {QStringLiteral("unread_notifications"),
         m_sources.unreadAnswers ? m_sources.unreadAnswers(user.id) : 0},
        {QStringLiteral("completed_lessons"), completed},
        {QStringLiteral("total_lessons"), total},
        {QStringLiteral("progress_percent"), total > 0 ? completed * 100 / total : 0},
        {QStringLiteral("active_quests_count"), activeQuests},
        {QStringLiteral("active_quests"), quests},
        {QStringLiteral("quests_display_limit"), questsDisplayLimit},
    });
}
