/*
 * Fills a SafetyCase from a loose payload, with a fallback for each field the payload lacks.
 */
#include "widgets/crisis/SafetyCase.h"

#include "utils/Json.h"

SafetyCase SafetyCase::fromPayload(const QJsonObject &payload)
{
    SafetyCase safetyCase;
    const QJsonValue level = payload.value(QStringLiteral("safety_level"));
    // A string safety_level is taken as it is; without one, crisis true gives the emergency level
    // and anything else gives diary.
    if (level.isString())
        safetyCase.level = level.toString();
    else if (Json::boolIsTrue(payload, QStringLiteral("crisis")))
        safetyCase.level = emergencyLevel;
    else
        safetyCase.level = diaryLevel;
    safetyCase.patternId = Json::textOr(payload, QStringLiteral("pattern_id")).trimmed();
    const QString helpline = Json::textOr(payload, QStringLiteral("helpline")).trimmed();
    safetyCase.helpline = helpline.isEmpty() ? defaultHelpline : helpline;
    return safetyCase;
}
