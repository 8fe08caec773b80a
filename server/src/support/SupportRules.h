#pragma once

#include <QString>

#include <chrono>

// The support area's rules, all here. The server decides them; the program shows what it is told.
//
// Tiers. A question goes to the reference base first (tier "faq"); what the base does not know
// goes to the assistant (tier "ai", the operator's chat-completion service), within
// aiMessagesPerDay assistant answers per person and programme day (Moscow days, see
// LearningRules::programmeDay, taken from ProgrammeClock). A question that neither can answer gets
// an honest note (tier "none") that says which tier is missing and how to reach a mentor. With no
// service configured the assistant tier is off: the chain then goes from the base to the mentor.
//
// Feedback chain. After every answer the program asks "Помогло?" (show_feedback) until the person
// answers. "Нет" adds an unhelpful mark, "Да" clears the marks; feedback nobody was asked for
// changes nothing. With the assistant on, the first mark sends the next questions to the
// assistant first, and the mentor unlocks at the third mark (the base once, the assistant twice);
// with it off, at the second. An unlocked mentor stays unlocked until a request is sent, which
// takes the unlock and the marks; clearing the history touches neither, nor the day's count.
//
// Mentor requests. Only with the mentor unlocked, at most one per person and programme day (one
// row per person and day, so two instances cannot both accept one), each answered within
// answerWithin (its due_at). A request the safety screen flags is stored all the same, marked with
// its level for the mentor, and the answer carries the safety payload.
namespace SupportRules {

constexpr int aiMessagesPerDay = 12;
constexpr std::chrono::hours answerWithin{24};

// Stored input, trimmed.
constexpr qsizetype longestQuestion = 1000;
constexpr qsizetype shortestDescription = 30;
constexpr qsizetype longestDescription = 4000;
constexpr qsizetype shortestWhatTried = 20;
constexpr qsizetype longestWhatTried = 2000;

// The newest messages a history answer holds, and the earlier ones the assistant is shown.
constexpr int historyShown = 100;
constexpr int turnsForAssistant = 6;

enum class Tier { Faq, Ai, None };
QString tierName(Tier tier); // "faq", "ai", "none"

int unhelpfulMarksToUnlock(bool assistantOn);
// Whether a question skips the reference base for the assistant.
bool assistantFirst(int unhelpfulMarks, bool assistantOn);

// What the program shows after a person answered "Помогло?".
QString feedbackHint(bool helpful, int unhelpfulMarks, bool mentorUnlocked, bool assistantOn);

} // namespace SupportRules
