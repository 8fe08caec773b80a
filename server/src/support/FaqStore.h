#pragma once

#include "support/FaqEntry.h"

#include <QList>

class Database;

// The reference base as stored: seeded from faq.json, kept in the database so every instance
// answers from the same entries and an operator's edits survive restarts.
class FaqStore
{
public:
    explicit FaqStore(const Database &database);

    QList<FaqEntry> all() const; // in the seed's order

    // Adds the entries the database lacks, by key; a stored entry stays as it is.
    void addMissing(const QList<FaqEntry> &entries) const;

private:
    const Database &m_database;
};
