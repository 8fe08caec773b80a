/*
 * Tests whether a word is within two edits of a one-word phrase. The constructor records one mask
 * of positions per alphabet number, but only for a phrase of at most 64 units. isNear rejects
 * words whose length differs by more than two. It then runs the bit-parallel update over those
 * masks, one column per unit of the word, or, when no masks were built, the distance table row by
 * row.
 */
#include "safetyfilter/FuzzyWord.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int bitsInMask = 64;

} // namespace

FuzzyWord::FuzzyWord(const QString &phrase, const Alphabet &alphabet)
    : m_phrase(phrase)
{
    // A longer phrase leaves m_positions empty, which isNear takes as the signal to use rows.
    if (phrase.size() > bitsInMask)
        return;
    // Units the phrase lacks, number 0 included, keep an all-zero mask: a mismatch at every
    // position.
    m_positions.assign(alphabet.size(), 0);
    for (int i = 0; i < phrase.size(); ++i)
        m_positions[alphabet[phrase[i]]] |= quint64(1) << i;
}

bool FuzzyWord::isNear(QStringView word, const Alphabet &alphabet) const
{
    // Each edit changes the length by at most one.
    if (std::abs(word.size() - m_phrase.size()) > maxEdits)
        return false;
    return m_positions.empty() ? isNearByRows(word) : isNearBitParallel(word, alphabet);
}

bool FuzzyWord::isNearBitParallel(QStringView word, const Alphabet &alphabet) const
{
    const int length = int(m_phrase.size());
    // lastRow marks the bottom row, whose cell is the distance. The vertical deltas all start at
    // +1 because an empty word is i edits from i phrase units: for a three-unit phrase, 0b111 and
    // distance 3.
    const quint64 lastRow = quint64(1) << (length - 1);
    quint64 plusVertical = length == bitsInMask ? ~quint64(0) : (quint64(1) << length) - 1;
    quint64 minusVertical = 0;
    int distance = length;
    for (qsizetype column = 0; column < word.size(); ++column) {
        const quint64 equal = m_positions[alphabet[word[column]]];
        const quint64 crossVertical = equal | minusVertical;
        const quint64 crossHorizontal
            = (((equal & plusVertical) + plusVertical) ^ plusVertical) | equal;
        quint64 plusHorizontal = minusVertical | ~(crossHorizontal | plusVertical);
        quint64 minusHorizontal = plusVertical & crossHorizontal;
        // The bottom row's horizontal change carries the distance from one column to the next.
        if (plusHorizontal & lastRow)
            ++distance;
        else if (minusHorizontal & lastRow)
            --distance;
        // The top row of the table counts the word's letters, so it always grows by one.
        plusHorizontal = (plusHorizontal << 1) | 1;
        minusHorizontal <<= 1;
        plusVertical = minusHorizontal | ~(crossVertical | plusHorizontal);
        minusVertical = plusHorizontal & crossVertical;
        // The distance falls by at most one per remaining letter.
        if (distance - (word.size() - column - 1) > maxEdits)
            return false;
    }
    return distance <= maxEdits;
}

bool FuzzyWord::isNearByRows(QStringView word) const
{
    std::vector<int> previous(word.size() + 1);
    std::iota(previous.begin(), previous.end(), 0);
    std::vector<int> current(previous.size());
    for (const QChar unit : m_phrase) {
        current[0] = previous[0] + 1;
        for (qsizetype column = 1; column <= word.size(); ++column) {
            const int substitution = previous[column - 1] + (word[column - 1] == unit ? 0 : 1);
            current[column]
                = std::min({substitution, previous[column] + 1, current[column - 1] + 1});
        }
        // No cell of a later row can be smaller than the smallest cell of this one, so a row
        // entirely above two settles the answer.
        if (*std::min_element(current.begin(), current.end()) > maxEdits)
            return false;
        std::swap(previous, current);
    }
    return previous.back() <= maxEdits;
}
