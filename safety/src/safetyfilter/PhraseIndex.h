#pragma once

#include "safetyfilter/Alphabet.h"

#include <QStringList>

#include <vector>

// Which of many short texts ("needles": one-word phrases and the words of longer ones) occur
// in a text, found in one pass over it however many there are. An Aho–Corasick automaton,
// completed into a table of transitions when it is built, so each letter of the text costs one
// look-up.
class PhraseIndex
{
public:
    PhraseIndex() = default;
    PhraseIndex(const QStringList &needles, const Alphabet &alphabet);

    // found[i]: whether needles[i] occurs in text.
    std::vector<bool> occurrences(QStringView text, const Alphabet &alphabet) const;

private:
    int addNeedle(const QString &needle, const Alphabet &alphabet);
    void completeTransitions();

    int m_width = 0; // alphabet size
    int m_needleCount = 0;
    std::vector<int> m_next; // node * m_width + letter -> node; node 0 is the root
    std::vector<int> m_endingHere; // first needle ending at a node, or -1
    std::vector<int> m_sameEnding; // next needle equal to this one, or -1
    std::vector<int> m_shorterMatch; // nearest node on the failure path where a needle ends
};
