#pragma once

#include "http/Router.h"
#include "legal/LegalDocumentStore.h"

class Database;

// GET /api/legal/documents lists the published legal texts; GET /api/legal/<slug> gives one.
// Anonymous: the registration form links to them before anyone has an account.
class LegalEndpoints
{
public:
    explicit LegalEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    HandlerResult list() const;
    HandlerResult document(const QString &slug) const;

    LegalDocumentStore m_documents;
};
