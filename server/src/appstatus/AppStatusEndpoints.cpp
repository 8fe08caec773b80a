#include "appstatus/AppStatusEndpoints.h"

#include "http/Router.h"

AppStatusEndpoints::AppStatusEndpoints(const Database &database)
    : m_settings(database)
{}

void AppStatusEndpoints::registerRoutes(Router &router) const
{
    router.add(QHttpServerRequest::Method::Get, QStringLiteral("/api/app-status"),
               Access::Anonymous, [this](const ApiRequest &) -> HandlerResult {
                   return ApiResponse::json(m_settings.stored());
               });
}
