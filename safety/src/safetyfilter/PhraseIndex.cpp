/*
 * Finds all needles in a text in one pass. It builds a trie of the needles over alphabet numbers,
 * one row of m_width transitions per node, and then completes it into a full automaton, so
 * occurrences walks the text through that table once. Needles ending at the same node are chained
 * through m_sameEnding. m_shorterMatch points each node to the nearest node on its failure path
 * where a needle ends, so suffix needles are reported without following failure links.
 */
#include "safetyfilter/PhraseIndex.h"

#include <queue>

PhraseIndex::PhraseIndex(const QStringList &needles, const Alphabet &alphabet)
    : m_width(alphabet.size()),
      m_needleCount(int(needles.size())),
      m_next(m_width, -1),
      m_endingHere(1, -1),
      m_sameEnding(needles.size(), -1)
{
    for (int i = 0; i < needles.size(); ++i) {
        const int node = addNeedle(needles[i], alphabet);
        // Pushes i onto the chain of needles ending at that node, so equal needles are all
        // reported.
        m_sameEnding[i] = m_endingHere[node];
        m_endingHere[node] = i;
    }
    completeTransitions();
}

int PhraseIndex::addNeedle(const QString &needle, const Alphabet &alphabet)
{
    int node = 0;
    for (const QChar unit : needle) {
        int &next = m_next[node * m_width + alphabet[unit]];
        if (next < 0) {
            next = int(m_endingHere.size());
            m_next.resize(m_next.size() + m_width, -1);
            m_endingHere.push_back(-1);
        }
        // Read again rather than through next: the resize may have moved m_next, leaving that
        // reference dangling.
        node = m_next[node * m_width + alphabet[unit]];
    }
    return node;
}

void PhraseIndex::completeTransitions()
{
    const int nodes = int(m_endingHere.size());
    std::vector<int> failure(nodes, 0);
    m_shorterMatch.assign(nodes, -1);
    // Breadth first, so a node's failure target is complete before the node is.
    std::queue<int> pending;
    // Missing transitions of the root lead back to the root; its children keep failure 0, the
    // root.
    for (int letter = 0; letter < m_width; ++letter) {
        int &next = m_next[letter];
        if (next < 0) {
            next = 0;
        } else {
            pending.push(next);
        }
    }
    while (!pending.empty()) {
        const int node = pending.front();
        pending.pop();
        const int fallback = failure[node];
        m_shorterMatch[node] = m_endingHere[fallback] >= 0 ? fallback : m_shorterMatch[fallback];
        for (int letter = 0; letter < m_width; ++letter) {
            int &next = m_next[node * m_width + letter];
            const int fallbackNext = m_next[fallback * m_width + letter];
            // A missing transition copies the fallback's, already complete because the fallback is
            // shallower and was dequeued earlier.
            if (next < 0) {
                next = fallbackNext;
            } else {
                failure[next] = fallbackNext;
                pending.push(next);
            }
        }
    }
}

std::vector<bool> PhraseIndex::occurrences(QStringView text, const Alphabet &alphabet) const
{
    std::vector<bool> found(m_needleCount, false);
    if (m_needleCount == 0)
        return found;
    // Marks nodes whose chain was walked, so each node's needles are reported once per text
    // however often it is reached.
    std::vector<bool> reported(m_endingHere.size(), false);
    int node = 0;
    for (const QChar unit : text) {
        node = m_next[node * m_width + alphabet[unit]];
        // Every needle ending here, then the shorter ones that end with it; a node already
        // reported has reported those too.
        for (int match = m_endingHere[node] >= 0 ? node : m_shorterMatch[node];
             match >= 0 && !reported[match]; match = m_shorterMatch[match]) {
            reported[match] = true;
            for (int needle = m_endingHere[match]; needle >= 0; needle = m_sameEnding[needle])
                found[needle] = true;
        }
    }
    return found;
}
