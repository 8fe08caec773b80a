/*
 * Fetches the list of published legal documents and opens one of them on request. documentsOf
 * turns each "documents" entry into an item, with "Документ" as the default title and empty text
 * for a missing slug or date. runLoad clears loading and records whether the fetch failed. open
 * pushes the document route with the slug and title.
 */
#include "screens/legal/LegalDocumentsScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/ApiService.h"
#include "services/CallOutcome.h"
#include "utils/Json.h"

#include <QJsonArray>
#include <QPointer>

QList<LegalDocumentItem> LegalDocumentsScreenModel::documentsOf(const QJsonObject &answer)
{
    QList<LegalDocumentItem> documents;
    // A missing or non-array "documents" value gives an empty list; a non-object entry still
    // yields an item, with the default title.
    for (const QJsonValue &value : answer.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject document = value.toObject();
        documents.append(
            {Json::textOr(document, QStringLiteral("slug")),
             Json::textOr(document, QStringLiteral("title"), QStringLiteral("Документ")),
             Json::textOr(document, QStringLiteral("version_date"))});
    }
    return documents;
}

void LegalDocumentsScreenModel::load()
{
    startOperation([this] { return runLoad(); });
}

QCoro::Task<> LegalDocumentsScreenModel::runLoad()
{
    const QPointer<LegalDocumentsScreenModel> self(this);
    const auto answer
        = co_await outcomeOf(ApiService::get(QStringLiteral("/legal/documents")), QString());
    if (!self)
        co_return;
    m_loading = false;
    // On failure m_documents is not touched, so any earlier list stays in place next to the failed
    // flag.
    m_failed = !answer.succeeded;
    if (answer.succeeded)
        m_documents = documentsOf(*answer.value);
    Q_EMIT changed();
}

void LegalDocumentsScreenModel::open(const QString &slug, const QString &title) const
{
    Navigator::instance()->push(Routes::legalDocument,
                                {{QStringLiteral("slug"), slug}, {QStringLiteral("title"), title}});
}
