#pragma once

#include "safetyfilter/Alphabet.h"
#include "safetyfilter/FuzzyWord.h"
#include "safetyfilter/PhraseIndex.h"
#include "safetyfilter/SafetyMatchResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// One phrase of the list, prepared when the list loads so that screening never normalises it
// again.
struct TriggerPhrase
{
    QString written; // as in the file: what a match reports
    QString normalized;
    // Needles of the index that must all occur in the text: the phrase itself when it is one
    // word or has no word longer than two letters, otherwise those longer words.
    QList<int> needles;
    std::optional<FuzzyWord> fuzzy; // one word of at least six letters: also with typing errors
};

// The trigger phrases of the three levels, normalised and indexed. A list that cannot be read
// is empty, so screening with it finds nothing.
class TriggerList
{
public:
    static constexpr qsizetype shortestFuzzyPhrase = 6;
    // Words of a longer phrase up to this length are only matched as part of the whole phrase.
    static constexpr qsizetype longestMinorWord = 2;

    // The list built into the program: the file assets/safety/safety_triggers.json.
    static TriggerList shipped();

    // problems: what an operator revising a list should hear of (a file that is not a JSON
    // object, a level that is not a list, an entry that is not a text, an empty or repeated
    // phrase); entries it names are left out.
    static TriggerList fromJson(const QByteArray &json, QStringList *problems = nullptr);

    static constexpr std::array<SafetyLevel, 3> levels{SafetyLevel::High, SafetyLevel::Medium,
                                                       SafetyLevel::Low};

    const QList<TriggerPhrase> &phrases(SafetyLevel level) const;
    bool isEmpty() const;
    const PhraseIndex &index() const { return m_index; }
    const Alphabet &alphabet() const { return m_alphabet; }

private:
    std::array<QList<TriggerPhrase>, 3> m_phrases; // in the order of levels
    Alphabet m_alphabet;
    PhraseIndex m_index;
};
