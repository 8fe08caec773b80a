/*
 * Screens a user's text before it is sent and the server's answer after it. Either path awaits
 * SafetySupportScreen::showFromPayload and returns true only once that screen has closed. The
 * local path shows the filter service's own payload, the answer path shows the server map itself,
 * and showIfNeeded discards the result.
 */
#include "widgets/crisis/CrisisHandler.h"

#include "services/SafetyFilterService.h"
#include "utils/Json.h"
#include "widgets/crisis/SafetySupportScreen.h"

bool CrisisHandler::mapIndicatesSafety(const QJsonObject &map)
{
    return Json::boolIsTrue(map, QStringLiteral("safety"))
        || Json::boolIsTrue(map, QStringLiteral("crisis"));
}

QCoro::Task<bool> CrisisHandler::checkLocalText(QString text)
{
    const SafetyMatchResult result = co_await SafetyFilterService::analyze(text);
    // Every level below High lets the caller send the text.
    if (result.level != SafetyLevel::High)
        co_return false;
    co_await SafetySupportScreen::showFromPayload(SafetyFilterService::localPayload());
    co_return true;
}

QCoro::Task<bool> CrisisHandler::handleApiResult(QJsonObject map)
{
    if (!mapIndicatesSafety(map))
        co_return false;
    co_await SafetySupportScreen::showFromPayload(map);
    co_return true;
}

QCoro::Task<> CrisisHandler::showIfNeeded(QJsonObject map)
{
    co_await handleApiResult(std::move(map));
}
