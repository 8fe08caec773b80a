/*
 * Reads and seeds the stored reference base in the faq_entries table. all() returns the entries in
 * seed order, and addMissing() inserts seed entries whose content_key is not yet stored.
 */
#include "support/FaqStore.h"

#include "db/Database.h"

#include <QSqlQuery>

FaqStore::FaqStore(const Database &database)
    : m_database(database)
{}

QList<FaqEntry> FaqStore::all() const
{
    return m_database.read(
        QStringLiteral("SELECT content_key, audience, question, keywords, answer FROM faq_entries "
                       "ORDER BY position, id"),
        {}, [](QSqlQuery &query) {
            QList<FaqEntry> entries;
            while (query.next()) {
                entries.append(FaqEntry{
                    query.value(0).toString(),
                    faqAudienceFromName(query.value(1).toString()).value_or(FaqAudience::All),
                    query.value(2).toString(), query.value(3).toString(),
                    query.value(4).toString()});
            }
            return entries;
        });
}

void FaqStore::addMissing(const QList<FaqEntry> &entries) const
{
    // The position is the entry's index in the given list, and all() sorts by it. An entry already
    // stored under the same content_key keeps its text and position, because the conflict does
    // nothing.
    for (qsizetype position = 0; position < entries.size(); ++position) {
        const FaqEntry &entry = entries.at(position);
        m_database.run(
            QStringLiteral("INSERT INTO faq_entries (content_key, audience, question, keywords, "
                           "answer, position) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (content_key) DO NOTHING"),
            {entry.key, faqAudienceName(entry.audience), entry.question, entry.keywords,
             entry.answer, int(position)});
    }
}
