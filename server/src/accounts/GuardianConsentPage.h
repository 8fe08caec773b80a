#pragma once

#include "accounts/PendingRegistrationStore.h"
#include "http/ApiResponse.h"
#include "legal/LegalDocumentStore.h"

#include <QList>

// The pages a guardian sees in the browser: plain HTML with every value escaped, no scripts,
// and a Content-Security-Policy that allows nothing but the page's own style and a form posting
// back to this server. The link's token is in the address, so the pages tell the browser to
// keep it out of referrers and caches.
namespace GuardianConsentPage {

// What is being consented to, the documents in full, and one button that posts to confirmPath.
ApiResponse ask(const PendingRegistration &registration, const QString &confirmPath,
                const QList<LegalDocument> &documents);
ApiResponse confirmed(const PendingRegistration &registration);
ApiResponse invalidLink();

} // namespace GuardianConsentPage
