/*
 * Exposes the legal texts to anyone over two GET routes: a listing without the texts themselves,
 * and one full document per slug. Both only read from LegalDocumentStore, and the fixed listing
 * path is registered before the slug pattern.
 */
#include "legal/LegalEndpoints.h"

#include <QJsonArray>

LegalEndpoints::LegalEndpoints(const Database &database)
    : m_documents(database)
{}

void LegalEndpoints::registerRoutes(Router &router) const
{
    // Before the <slug> route, which would otherwise take "documents" for a slug.
    router.add(HttpMethod::Get, QStringLiteral("/api/legal/documents"), Access::Anonymous,
               [this](const ApiRequest &) { return list(); });
    // The slug from the path goes to the store unchanged; the store's exact match decides whether
    // it exists.
    router.add(HttpMethod::Get, QStringLiteral("/api/legal/<slug>"), Access::Anonymous,
               [this](const ApiRequest &request) {
                   return document(request.pathParameters.value(QStringLiteral("slug")));
               });
}

// Each entry carries slug, title and version_date; the text itself is returned only by the slug
// route.
HandlerResult LegalEndpoints::list() const
{
    QJsonArray documents;
    for (const LegalDocument &document : m_documents.all()) {
        documents.append(QJsonObject{
            {QStringLiteral("slug"), document.slug},
            {QStringLiteral("title"), document.title},
            {QStringLiteral("version_date"), document.versionDate},
        });
    }
    return ApiResponse::json({{QStringLiteral("documents"), documents}});
}

// An unknown slug gets a 404; otherwise all four fields are returned.
HandlerResult LegalEndpoints::document(const QString &slug) const
{
    const std::optional<LegalDocument> found = m_documents.find(slug);
    if (!found)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Документ не найден"));
    return ApiResponse::json({
        {QStringLiteral("slug"), found->slug},
        {QStringLiteral("title"), found->title},
        {QStringLiteral("version_date"), found->versionDate},
        {QStringLiteral("content"), found->content},
    });
}
