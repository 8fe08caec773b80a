/*
 * Reads and writes legal texts in the legal_documents table. all lists them by position, with slug
 * breaking ties; find fetches one by slug; publish inserts or upgrades one from the seed. Both
 * reads select the same four columns in the same order so that one row reader serves them both.
 */
#include "legal/LegalDocumentStore.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace {

// Relies on the column order slug, title, version_date, content shared by the SELECTs in all and
// find.
LegalDocument readDocument(const QSqlQuery &row)
{
    return LegalDocument{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                         row.value(3).toString()};
}

} // namespace

LegalDocumentStore::LegalDocumentStore(const Database &database)
    : m_database(database)
{}

QList<LegalDocument> LegalDocumentStore::all() const
{
    return m_database.read(
        QStringLiteral("SELECT slug, title, version_date, content FROM legal_documents "
                       "ORDER BY position, slug"),
        {}, [](QSqlQuery &row) {
            QList<LegalDocument> documents;
            while (row.next())
                documents.append(readDocument(row));
            return documents;
        });
}

std::optional<LegalDocument> LegalDocumentStore::find(const QString &slug) const
{
    return m_database.read(
        QStringLiteral("SELECT slug, title, version_date, content FROM legal_documents "
                       "WHERE slug = ?"),
        {slug}, [](QSqlQuery &row) -> std::optional<LegalDocument> {
            if (!row.next())
                return std::nullopt;
            return readDocument(row);
        });
}

// On a slug conflict the row is updated only when the stored version_date sorts before the new one
// as text; ISO dates of the same form sort by date. A changed position alone is not applied unless
// the version is newer.
void LegalDocumentStore::publish(const LegalDocument &document, int position) const
{
    m_database.run(
        QStringLiteral("INSERT INTO legal_documents (slug, title, version_date, content, position) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT (slug) DO UPDATE SET "
                       "title = excluded.title, version_date = excluded.version_date, "
                       "content = excluded.content, position = excluded.position "
                       "WHERE legal_documents.version_date < excluded.version_date"),
        {document.slug, document.title, document.versionDate, document.content, position});
}
