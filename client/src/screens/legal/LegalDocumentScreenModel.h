#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>
#include <QString>

// One legal text, read-only.
class LegalDocumentScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString versionDate READ versionDate NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    static inline const QString loadFailed = QStringLiteral("Не удалось загрузить документ");

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    QString versionDate() const { return m_versionDate; }
    QString content() const { return m_content; }

    // The stored texts repeat their own heading, product line and date, which the screen
    // already shows: they are dropped from the top.
    static QString stripEmbeddedHeader(const QString &content);

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();

Q_SIGNALS:
    void changed();

private:
    QString m_slug;
    bool m_loading = true;
    QString m_errorText;
    QString m_versionDate;
    QString m_content;
};
