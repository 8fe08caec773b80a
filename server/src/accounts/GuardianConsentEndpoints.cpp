/*
 * Routes the guardian's consent link to its two handlers. Both look up the pending registration by
 * the token in the path and answer with the invalid-link page when none is found. show adds
 * whichever consented documents are stored, and confirm spends the token through the registration
 * store.
 */
#include "accounts/GuardianConsentEndpoints.h"

#include "accounts/GuardianConsentPage.h"

namespace {

// The documents a guardian agrees to, shown on the page when the operator published them.
const QStringList consentedDocuments{QStringLiteral("terms"), QStringLiteral("privacy")};

QString tokenOf(const ApiRequest &request)
{
    return request.pathParameters.value(QStringLiteral("token"));
}

} // namespace

GuardianConsentEndpoints::GuardianConsentEndpoints(const Database &database)
    : m_pending(database),
      m_documents(database)
{}

void GuardianConsentEndpoints::registerRoutes(Router &router) const
{
    router.add(HttpMethod::Get, QStringLiteral("/consent/<token>"), Access::Anonymous,
               [this](const ApiRequest &request) { return show(tokenOf(request)); });
    // The form sends no fields, and an empty body is what the server takes as an empty object.
    router.add(HttpMethod::Post, QStringLiteral("/consent/<token>/confirm"), Access::Anonymous,
               [this](const ApiRequest &request) { return confirm(tokenOf(request)); });
}

HandlerResult GuardianConsentEndpoints::show(const QString &token) const
{
    const std::optional<PendingRegistration> registration = m_pending.findByConsentLink(token);
    if (!registration)
        return GuardianConsentPage::invalidLink();
    QList<LegalDocument> documents;
    // Documents appear in the list's order, and a slug with no stored document is simply left off
    // the page.
    for (const QString &slug : consentedDocuments) {
        if (const std::optional<LegalDocument> document = m_documents.find(slug))
            documents.append(*document);
    }
    // The confirm path is built from the token exactly as sent; the page escapes it when writing
    // the form.
    return GuardianConsentPage::ask(*registration, QStringLiteral("/consent/%1/confirm").arg(token),
                                    documents);
}

HandlerResult GuardianConsentEndpoints::confirm(const QString &token) const
{
    // Unlike show, this handler changes state, and it is routed only for POST.
    const std::optional<PendingRegistration> registration = m_pending.confirmGuardian(token);
    if (!registration)
        return GuardianConsentPage::invalidLink();
    return GuardianConsentPage::confirmed(*registration);
}
