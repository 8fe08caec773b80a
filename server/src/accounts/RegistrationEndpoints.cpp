#include "accounts/RegistrationEndpoints.h"

#include "identity/User.h"

void RegistrationEndpoints::registerRoutes(Router &router) const
{
    router.add(QHttpServerRequest::Method::Post, QStringLiteral("/api/auth/register-free/status"),
               Access::Anonymous, [this](const ApiRequest &request) { return status(request); });
}

HandlerResult RegistrationEndpoints::status(const ApiRequest &request) const
{
    const QString email = normalizeEmail(request.body.value(QStringLiteral("email")).toString());
    const QString pendingToken
        = request.body.value(QStringLiteral("pending_token")).toString().trimmed();
    if (email.isEmpty() && pendingToken.isEmpty())
        return ApiResponse::error(StatusCode::UnprocessableEntity, QStringLiteral("Укажите email"));
    return ApiResponse::json(
        {{QStringLiteral("active"), hasPendingRegistration(email, pendingToken)}});
}

bool RegistrationEndpoints::hasPendingRegistration(const QString &, const QString &) const
{
    // Nothing on this server starts a registration yet, so none can be waiting.
    return false;
}
