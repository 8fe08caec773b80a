/*
 * Screens a text against the trigger list and turns a match into an answer's safety fields. The
 * list is built on the first screen call and kept in a function-local static, whose initialisation
 * C++ runs once even when threads race.
 */
#include "safety/SafetyScreening.h"

#include "safetyfilter/SafetyMatcher.h"
#include "safetyfilter/SafetyPayload.h"
#include "safetyfilter/TriggerList.h"

SafetyMatchResult SafetyScreening::screen(const QString &text)
{
    static const TriggerList list = TriggerList::shipped();
    return SafetyMatcher::analyze(list, text);
}

std::optional<QJsonObject> SafetyScreening::payloadFor(const SafetyMatchResult &match,
                                                       ScreenedText where)
{
    QString level;
    switch (match.level) {
    case SafetyLevel::High:
        level = safetyLevelName(SafetyLevel::High);
        break;
    case SafetyLevel::Medium:
        // Only a diary note's medium case is named "diary" rather than by the level's own name.
        level = where == ScreenedText::DiaryNote ? QStringLiteral("diary")
                                                 : safetyLevelName(SafetyLevel::Medium);
        break;
    case SafetyLevel::Low:
    case SafetyLevel::None:
        return std::nullopt;
    }
    return QJsonObject{
        {QStringLiteral("safety"), true},
        {QStringLiteral("crisis"), match.level == SafetyLevel::High},
        {QStringLiteral("safety_level"), level},
        {QStringLiteral("pattern_id"), match.patternId},
        {QStringLiteral("helpline"), SafetyPayload::defaultHelpline},
    };
}
