#pragma once

#include "support/FaqEntry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The reference base searched by Okapi BM25 over the stemmed terms of each entry (its question
// counted twice, its keywords and its answer once), restricted to the entries for the asker's
// audience. The best entry answers only when it is about the question: it must share with the
// question terms that carry at least half of the question's weight (the inverse document
// frequency of its distinct terms, unknown terms weighing most), so a question on a subject the
// base does not cover finds nothing rather than the least bad entry.
class FaqIndex
{
public:
    explicit FaqIndex(QList<FaqEntry> entries);

    struct Match
    {
        FaqEntry entry;
        double score = 0;
        double coverage = 0; // share of the question's weight found in the entry
    };

    std::optional<Match> best(const QString &question, FaqAudience asker) const;

    qsizetype size() const { return m_entries.size(); }

    static constexpr double k1 = 1.2;
    static constexpr double b = 0.75;
    static constexpr double coverageNeeded = 0.5;

private:
    double idf(const QString &term) const;

    QList<FaqEntry> m_entries;
    QList<QHash<QString, int>> m_termCounts; // per entry
    QList<int> m_lengths;
    QHash<QString, int> m_documentFrequency;
    double m_averageLength = 0;
};
