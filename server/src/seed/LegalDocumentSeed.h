#pragma once

#include "legal/LegalDocumentStore.h"

#include <QDir>
#include <QList>

// legal_documents.json in the seed folder lists the legal texts in the order they are shown,
// each as {"slug", "title", "version_date"}; the text of each is legal/<slug>.txt, UTF-8.
// None when the list does not exist. Throws SeedError naming what is wrong.
QList<LegalDocument> readLegalDocuments(const QDir &seedDirectory);
