#pragma once

#include "safetyfilter/SafetyMatchResult.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Where a text screened by the server was written.
enum class ScreenedText { DiaryNote, ChatbotQuestion, ForumPost };

// The server's screening of texts people send (diary notes, chatbot questions, forum posts) with
// the program's own trigger list and matcher, so both give the same answer for the same text.
// The list is loaded once per process and only read afterwards, so handlers on any thread may
// screen.
namespace SafetyScreening {

SafetyMatchResult screen(const QString &text);

// The safety fields an answer carries when the text is a safety case, for the caller to add to
// its answer; std::nullopt when it is none:
// - acute danger ("high"): "safety" and "crisis" true, "safety_level" "high" (the emergency
//   screen), "pattern_id" "2.1";
// - elevated concern ("medium"): "safety" true, "crisis" false, "pattern_id" "2.2", and
//   "safety_level" "diary" for a diary note (closing the calm screen then acknowledges it, see
//   POST /api/safety/acknowledge) or "medium" elsewhere (the calm screen, no acknowledgement);
// - mild concern ("low") and nothing: no case. The program interrupts a person only where a
//   screen can help; a sad day alone is not a crisis.
// Every case carries "helpline", the number the screen offers.
std::optional<QJsonObject> payloadFor(const SafetyMatchResult &match, ScreenedText where);

} // namespace SafetyScreening
