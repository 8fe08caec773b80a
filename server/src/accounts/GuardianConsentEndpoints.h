#pragma once

#include "accounts/PendingRegistrationStore.h"
#include "http/Router.h"
#include "legal/LegalDocumentStore.h"

class Database;

// The guardian's link from the consent mail: GET /consent/<token> shows what is being
// consented to; the page's button posts to /consent/<token>/confirm, which records the consent
// and spends the link. Opening the link never consents by itself (mail scanners open links).
class GuardianConsentEndpoints
{
public:
    explicit GuardianConsentEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    HandlerResult show(const QString &token) const;
    HandlerResult confirm(const QString &token) const;

    PendingRegistrationStore m_pending;
    LegalDocumentStore m_documents;
};
