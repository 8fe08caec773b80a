/*
 * Builds the payload the program raises on its own finding and reads any payload into a
 * SafetyCase. local() always reports a high-level crisis with the support message and the default
 * helpline. readCase takes each field from its key and falls back when the key is absent or has
 * another type.
 */
#include "safetyfilter/SafetyPayload.h"

QJsonObject SafetyPayload::local()
{
    // "screen", "title", "message" and "source" travel with the case; the screen reads none.
    return {
        {QStringLiteral("safety"), true},
        {QStringLiteral("crisis"), true},
        {QStringLiteral("safety_level"), QStringLiteral("high")},
        {QStringLiteral("screen"), QStringLiteral("drain")},
        {QStringLiteral("title"), QString()},
        {QStringLiteral("message"), supportMessage},
        {QStringLiteral("helpline"), defaultHelpline},
        {QStringLiteral("source"), QStringLiteral("local")},
    };
}

bool SafetyPayload::indicatesSafety(const QJsonObject &map)
{
    return map.value(QStringLiteral("safety")) == QJsonValue(true)
        || map.value(QStringLiteral("crisis")) == QJsonValue(true);
}

SafetyPayload::SafetyCase SafetyPayload::readCase(const QJsonObject &payload)
{
    SafetyCase safetyCase;
    const QJsonValue level = payload.value(QStringLiteral("safety_level"));
    if (level.isString()) {
        safetyCase.level = level.toString();
    } else {
        // With no text level, only a boolean true "crisis" gives "high"; "safety" alone, or a
        // level of another type, gives "diary".
        safetyCase.level = payload.value(QStringLiteral("crisis")) == QJsonValue(true)
            ? QStringLiteral("high")
            : QStringLiteral("diary");
    }
    // The server takes only a text; an empty one would be refused, so there is none to echo.
    const QJsonValue patternId = payload.value(QStringLiteral("pattern_id"));
    if (patternId.isString() && !patternId.toString().isEmpty())
        safetyCase.patternId = patternId.toString();
    const QJsonValue helpline = payload.value(QStringLiteral("helpline"));
    // A helpline of blanks only counts as missing; a usable one is kept untrimmed.
    safetyCase.helpline = helpline.isString() && !helpline.toString().trimmed().isEmpty()
        ? helpline.toString()
        : defaultHelpline;
    return safetyCase;
}
