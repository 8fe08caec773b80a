/*
 * Serves GET /api/app-status from a cached answer. The answer is rebuilt from AppSettings::stored
 * only when the deadline, which starts already expired, has passed, and it is then kept for two
 * seconds.
 */
#include "appstatus/AppStatusEndpoints.h"

#include "http/Router.h"

namespace {

constexpr std::chrono::seconds answerLifetime{2};

} // namespace

AppStatusEndpoints::AppStatusEndpoints(const Database &database)
    : m_settings(database)
{}

void AppStatusEndpoints::registerRoutes(Router &router) const
{
    router.add(HttpMethod::Get, QStringLiteral("/api/app-status"), Access::Anonymous,
               [this](const ApiRequest &) -> HandlerResult { return currentAnswer(); });
}

ApiResponse AppStatusEndpoints::currentAnswer() const
{
    if (m_answerExpires.hasExpired()) {
        m_answer = ApiResponse::json(m_settings.stored());
        m_answerExpires.setRemainingTime(answerLifetime);
    }
    return m_answer;
}
