#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The map that describes a safety case, as the program reads it from a server answer or builds
// it itself. The keys the crisis screen reads: "safety" and "crisis" (booleans; either one true
// makes the case), "safety_level" ("high" for the emergency variant, "diary" when closing must be
// acknowledged, anything else for the calm one), "pattern_id" (echoed in the acknowledgement)
// and "helpline" (the number offered).
namespace SafetyPayload {

inline const QString defaultHelpline = QStringLiteral("8-800-2000-122");
inline const QString supportMessage
    = QStringLiteral("Похоже, сейчас непросто. Поговори с тем, кому доверяешь. А если рядом "
                     "никого нет — звони 8-800-2000-122 (бесплатно, анонимно, круглосуточно).");

// What the program shows when its own screening finds acute danger.
QJsonObject local();

// Whether a map (a server answer, a payload) is a safety case: "safety" or "crisis" is the
// boolean true. Texts such as "true" and numbers do not count.
bool indicatesSafety(const QJsonObject &map);

// What the crisis screen takes from a payload.
struct SafetyCase
{
    // "safety_level" when it is a text; otherwise "high" for a crisis, else "diary".
    QString level;
    std::optional<QString> patternId; // a non-empty text "pattern_id", echoed when acknowledging
    QString helpline; // "helpline", or defaultHelpline when it has none

    bool isEmergency() const { return level == QStringLiteral("high"); }
    // Closing the calm screen shown for a diary note tells the server it was seen.
    bool acknowledgesOnClose() const
    {
        return level == QStringLiteral("diary") && patternId.has_value();
    }
};

SafetyCase readCase(const QJsonObject &payload);

} // namespace SafetyPayload
