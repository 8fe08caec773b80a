/*
 * Serves the acknowledgement route. acknowledge checks the JSON body and hands the cleaned values
 * to SafetyAcknowledgements. It answers {"ok": true}, or 422 with a Russian message at the first
 * bad field.
 */
#include "safety/SafetyEndpoints.h"

namespace {

// Every refusal of this route uses 422 Unprocessable Entity.
ApiResponse refuse(const QString &message)
{
    return ApiResponse::error(StatusCode::UnprocessableEntity, message);
}

} // namespace

SafetyEndpoints::SafetyEndpoints(const Database &database)
    : m_acknowledgements(database)
{}

void SafetyEndpoints::registerRoutes(Router &router) const
{
    router.add(HttpMethod::Post, QStringLiteral("/api/safety/acknowledge"), Access::SignedIn,
               [this](const ApiRequest &request) { return acknowledge(request); });
}

HandlerResult SafetyEndpoints::acknowledge(const ApiRequest &request) const
{
    const QJsonValue patternId = request.body.value(QStringLiteral("pattern_id"));
    // A blank pattern_id such as "  " is refused. The length limit below counts the untrimmed
    // text, while the trimmed text is what gets stored.
    if (!patternId.isString() || patternId.toString().trimmed().isEmpty())
        return refuse(QStringLiteral("Укажите pattern_id"));
    if (patternId.toString().size() > SafetyAcknowledgements::longestPatternId)
        return refuse(QStringLiteral("Слишком длинный pattern_id"));
    // The program always sends "diary"; an acknowledgement without it is still kept.
    const QJsonValue level = request.body.value(QStringLiteral("safety_level"));
    // A missing or null safety_level is accepted and becomes "diary"; any other value that is not
    // text is refused.
    if (!level.isUndefined() && !level.isNull() && !level.isString())
        return refuse(QStringLiteral("safety_level должен быть текстом"));
    const QString levelText = level.isString() ? level.toString() : QStringLiteral("diary");
    if (levelText.size() > SafetyAcknowledgements::longestLevel)
        return refuse(QStringLiteral("Слишком длинный safety_level"));

    // request.user is read without a check; the route is registered for signed-in users only.
    m_acknowledgements.record(request.user->id, patternId.toString().trimmed(), levelText);
    return ApiResponse::json({{QStringLiteral("ok"), true}});
}
