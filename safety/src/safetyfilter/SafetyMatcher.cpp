/*
 * Screens one text. The text is normalised once, and the index runs over it once inside Screening.
 * Each phrase of each level, from High down, is then tested against those results. A phrase whose
 * needles all occurred matches outright; otherwise a phrase with a fuzzy form is tried against the
 * text's distinct words whose lengths lie within two of its own. Screening splits and sorts those
 * words only on the first fuzzy test and keeps them for later phrases. The first level that
 * reaches its number of matches is returned.
 */
#include "safetyfilter/SafetyMatcher.h"

#include "safetyfilter/SafetyText.h"
#include "safetyfilter/TriggerList.h"

#include <algorithm>

namespace {

// One text being screened: what the index found in it, and its distinct words by length for
// the phrases that may match with typing errors, split only when such a phrase needs them.
class Screening
{
public:
    Screening(const TriggerList &list, const QString &normalizedText)
        : m_list(list),
          m_text(normalizedText),
          m_found(list.index().occurrences(normalizedText, list.alphabet()))
    {}

    bool matches(const TriggerPhrase &phrase)
    {
        const bool allFound = std::all_of(phrase.needles.cbegin(), phrase.needles.cend(),
                                          [this](int needle) { return m_found[needle]; });
        if (allFound)
            return true;
        if (!phrase.fuzzy)
            return false;
        const auto &byLength = wordsByLength();
        // For a six-unit phrase, words of four to eight units are tried. byLength ends at the
        // text's longest word, so longest can fall below shortest and then nothing is tried.
        const qsizetype shortest = std::max(0, phrase.fuzzy->length() - FuzzyWord::maxEdits);
        const qsizetype longest = std::min<qsizetype>(qsizetype(byLength.size()) - 1,
                                                      phrase.fuzzy->length() + FuzzyWord::maxEdits);
        for (qsizetype length = shortest; length <= longest; ++length) {
            for (const QStringView word : byLength[length]) {
                if (phrase.fuzzy->isNear(word, m_list.alphabet()))
                    return true;
            }
        }
        return false;
    }

private:
    const std::vector<std::vector<QStringView>> &wordsByLength()
    {
        if (!m_wordsSplit) {
            m_wordsSplit = true;
            // Splitting on one space is enough: normalised text has single blanks and none at its
            // ends.
            for (const QStringView word : QStringView(m_text).split(QLatin1Char(' '))) {
                if (qsizetype(m_wordsByLength.size()) <= word.size())
                    m_wordsByLength.resize(word.size() + 1);
                m_wordsByLength[word.size()].push_back(word);
            }
            // Each word once: sorting the few words of one length beats hashing them all.
            for (std::vector<QStringView> &words : m_wordsByLength) {
                std::sort(words.begin(), words.end());
                words.erase(std::unique(words.begin(), words.end()), words.end());
            }
        }
        return m_wordsByLength;
    }

    const TriggerList &m_list;
    // A reference: the normalised string in analyze outlives the Screening, and the word views
    // point into it.
    const QString &m_text;
    std::vector<bool> m_found;
    bool m_wordsSplit = false;
    std::vector<std::vector<QStringView>> m_wordsByLength;
};

int matchesNeeded(SafetyLevel level)
{
    // Phrases are deduplicated per level when the list loads, so two Medium matches are two
    // different phrases; a single one falls through to Low.
    return level == SafetyLevel::Medium ? 2 : 1;
}

QString patternIdOf(SafetyLevel level)
{
    switch (level) {
    case SafetyLevel::High:
        return SafetyMatchResult::highPatternId;
    case SafetyLevel::Medium:
        return SafetyMatchResult::mediumPatternId;
    default:
        return {};
    }
}

} // namespace

SafetyMatchResult SafetyMatcher::analyze(const TriggerList &list, const QString &text)
{
    const QString normalized = SafetyText::normalize(text);
    // A text with no letter or digit gives level None with no matches.
    if (normalized.isEmpty())
        return {};
    Screening screening(list, normalized);
    for (const SafetyLevel level : TriggerList::levels) {
        QStringList matches;
        for (const TriggerPhrase &phrase : list.phrases(level)) {
            if (screening.matches(phrase))
                matches.append(phrase.written);
        }
        if (matches.size() >= matchesNeeded(level))
            return {level, matches, patternIdOf(level)};
    }
    return {};
}
