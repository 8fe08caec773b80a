#include "mood/MoodEndpoints.h"

#include "http/Router.h"

void MoodEndpoints::registerRoutes(Router &router) const
{
    router.add(HttpMethod::Get, QStringLiteral("/api/mood/wellness-prompt"), Access::Teen,
               [](const ApiRequest &) -> HandlerResult {
                   // Once mood entries are stored: show when the teen's last three entries are
                   // all "very low". Until then there is never a reason to ask.
                   return ApiResponse::json({{QStringLiteral("show"), false}});
               });
}
