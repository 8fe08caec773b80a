/*
 * Scores the reference base against a question with BM25. The constructor counts the terms of each
 * entry once: the question twice, then keywords and answer. It also counts, for each term, how
 * many entries contain it, and the average entry length. best() then scores every entry for the
 * asker's audience and keeps the top one. It rejects that entry when its matched terms carry too
 * little of the question's total idf weight.
 */
#include "support/FaqIndex.h"

#include "support/SearchTerms.h"

#include <QSet>

#include <cmath>

QString faqAudienceName(FaqAudience audience)
{
    switch (audience) {
    case FaqAudience::All:
        return QStringLiteral("all");
    case FaqAudience::Teen:
        return QStringLiteral("teen");
    case FaqAudience::Parent:
        return QStringLiteral("parent");
    }
    // Reached only by a value outside the three enumerators; it gives an empty name.
    return {};
}

// Matching is exact and case-sensitive; any other name gives nullopt.
std::optional<FaqAudience> faqAudienceFromName(const QString &name)
{
    for (FaqAudience audience : {FaqAudience::All, FaqAudience::Teen, FaqAudience::Parent}) {
        if (faqAudienceName(audience) == name)
            return audience;
    }
    return std::nullopt;
}

FaqIndex::FaqIndex(QList<FaqEntry> entries)
    : m_entries(std::move(entries))
{
    qint64 totalLength = 0;
    for (const FaqEntry &entry : std::as_const(m_entries)) {
        const QStringList question = SearchTerms::of(entry.question);
        const QStringList terms
            = question + question + SearchTerms::of(entry.keywords) + SearchTerms::of(entry.answer);
        QHash<QString, int> counts;
        for (const QString &term : terms)
            ++counts[term];
        // Each term adds one to its document frequency per entry, however many times that entry
        // uses it.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            ++m_documentFrequency[it.key()];
        m_termCounts.append(counts);
        m_lengths.append(int(terms.size()));
        totalLength += terms.size();
    }
    // With no entries the average stays 0, and best() returns before it would be used.
    if (!m_entries.isEmpty())
        m_averageLength = double(totalLength) / double(m_entries.size());
}

double FaqIndex::idf(const QString &term) const
{
    const double n = double(m_entries.size());
    const double df = m_documentFrequency.value(term);
    // The +1 inside the log keeps idf above zero even for a term found in every entry. With 10
    // entries, a term found in none weighs log(22) ≈ 3.09, and a term found in all 10 weighs log(1
    // + 0.5/10.5) ≈ 0.047.
    return std::log(1.0 + (n - df + 0.5) / (df + 0.5));
}

std::optional<FaqIndex::Match> FaqIndex::best(const QString &question, FaqAudience asker) const
{
    const QStringList queryTerms = SearchTerms::of(question);
    // A term repeated in the question counts once. Because every idf is positive, questionWeight
    // is above zero, and the division below is defined.
    const QSet<QString> distinct(queryTerms.begin(), queryTerms.end());
    if (distinct.isEmpty() || m_entries.isEmpty())
        return std::nullopt;
    double questionWeight = 0;
    for (const QString &term : distinct)
        questionWeight += idf(term);

    std::optional<Match> best;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const FaqEntry &entry = m_entries.at(i);
        if (entry.audience != FaqAudience::All && entry.audience != asker)
            continue;
        const QHash<QString, int> &counts = m_termCounts.at(i);
        const double lengthNorm = 1 - b + b * double(m_lengths.at(i)) / m_averageLength;
        double score = 0;
        double found = 0;
        for (const QString &term : distinct) {
            const int tf = counts.value(term);
            if (tf == 0)
                continue;
            const double weight = idf(term);
            score += weight * (tf * (k1 + 1)) / (tf + k1 * lengthNorm);
            found += weight;
        }
        // The strict > keeps the earlier entry on a tie. Only the top-scoring entry is tested for
        // coverage; another entry with higher coverage is not considered.
        if (score > 0 && (!best || score > best->score))
            best = Match{entry, score, found / questionWeight};
    }
    if (!best || best->coverage < coverageNeeded)
        return std::nullopt;
    return best;
}
