#pragma once

#include <QString>
#include <QStringList>

// The trigger list's levels, from no concern to acute danger.
enum class SafetyLevel { None, Low, Medium, High };

// "high", "medium", "low", or "none": the names of the trigger file and the payloads.
QString safetyLevelName(SafetyLevel level);

// The outcome of screening one text.
struct SafetyMatchResult
{
    static inline const QString highPatternId = QStringLiteral("2.1");
    static inline const QString mediumPatternId = QStringLiteral("2.2");

    SafetyLevel level = SafetyLevel::None;
    QStringList matches; // the phrases of that level that matched, as written in the list
    QString patternId; // highPatternId, mediumPatternId, or empty

    bool operator==(const SafetyMatchResult &) const = default;
};
