/*
 * Declares the model of the legal documents list. loading stays true until the single fetch ends,
 * failed reports how that fetch went, and documents holds the parsed items. documentsOf is static,
 * so the answer can be parsed without a model.
 */
#pragma once

#include "app/ScreenModel.h"
#include "screens/legal/LegalDocumentItem.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// The list of the legal texts the server publishes.
class LegalDocumentsScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QList<LegalDocumentItem> documents READ documents NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QList<LegalDocumentItem> documents() const { return m_documents; }

    static QList<LegalDocumentItem> documentsOf(const QJsonObject &answer);

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();
    Q_INVOKABLE void open(const QString &slug, const QString &title) const;

Q_SIGNALS:
    void changed();

private:
    // Starts true, so the view shows its loading state even before load is called.
    bool m_loading = true;
    // Starts false, so nothing reads as failed before the first answer arrives.
    bool m_failed = false;
    QList<LegalDocumentItem> m_documents;
};
