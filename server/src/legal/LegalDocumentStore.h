#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

struct LegalDocument
{
    QString slug; // "terms", "privacy"
    QString title;
    QString versionDate; // ISO date the version takes effect
    QString content; // plain text with line breaks
};

// The legal_documents table, in the order the seed lists them.
class LegalDocumentStore
{
public:
    explicit LegalDocumentStore(const Database &database);

    QList<LegalDocument> all() const;
    std::optional<LegalDocument> find(const QString &slug) const;

    // Adds the document, or replaces the stored one when this version takes effect later;
    // the same version again changes nothing.
    void publish(const LegalDocument &document, int position) const;

private:
    const Database &m_database;
};
