#pragma once

#include "safetyfilter/Alphabet.h"

#include <QString>

#include <vector>

// A one-word phrase prepared for "at most two typing errors": whether a word is within a
// Levenshtein distance of 2 (insertions, deletions and substitutions of UTF-16 units). Phrases of
// up to 64 units, all real ones, run the bit-parallel algorithm of Myers (in Hyyrö's form for
// the whole word), a few machine operations per letter of the word; longer ones fall back to
// rows of the distance table cut short once every cell exceeds the bound.
class FuzzyWord
{
public:
    static constexpr int maxEdits = 2;

    FuzzyWord(const QString &phrase, const Alphabet &alphabet);

    bool isNear(QStringView word, const Alphabet &alphabet) const;
    int length() const { return int(m_phrase.size()); }

private:
    bool isNearBitParallel(QStringView word, const Alphabet &alphabet) const;
    bool isNearByRows(QStringView word) const;

    QString m_phrase;
    std::vector<quint64> m_positions; // per alphabet number: bit i set where the phrase has it
};
