/*
 * Maps each level to its lowercase name; None and any value outside the enum give "none".
 */
#include "safetyfilter/SafetyMatchResult.h"

QString safetyLevelName(SafetyLevel level)
{
    switch (level) {
    case SafetyLevel::High:
        return QStringLiteral("high");
    case SafetyLevel::Medium:
        return QStringLiteral("medium");
    case SafetyLevel::Low:
        return QStringLiteral("low");
    case SafetyLevel::None:
        break;
    }
    return QStringLiteral("none");
}
