#pragma once

#include "safetyfilter/SafetyMatchResult.h"

#include <QString>

class TriggerList;

namespace SafetyMatcher {

// Screens a text against the list. A phrase matches when it occurs in the normalised text; a
// phrase of several words also when each of its words longer than two letters occurs somewhere
// in it, in any order, even inside other words; a one-word phrase of six or more letters also
// when a word of the text is at most two typing errors away from it. The first level that
// matches decides: one "high" phrase, two different "medium" phrases, or one "low" phrase.
SafetyMatchResult analyze(const TriggerList &list, const QString &text);

} // namespace SafetyMatcher
