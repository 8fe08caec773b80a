#pragma once

#include "services/AppStatusService.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The version card: the installed build beside the newest one the backend announces, and
// what the newest one changes.
class AppVersionSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString installed READ installed NOTIFY changed)
    Q_PROPERTY(QString available READ available NOTIFY changed)
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY changed)
    Q_PROPERTY(QStringList changelogLines READ changelogLines NOTIFY changed)

public:
    using QObject::QObject;

    static constexpr int changelogLimit = 6;

    struct Card
    {
        QString installed = QStringLiteral("…");
        QString available;
        bool isCurrent = false;
        QStringList changelogLines;
    };

    // The card for a build of this name and number under this status.
    static Card describe(const QString &versionName, int buildNumber, const AppStatusInfo &status);

    QString installed() const { return m_card.installed; }
    QString available() const { return m_card.available; }
    bool isCurrent() const { return m_card.isCurrent; }
    QStringList changelogLines() const { return m_card.changelogLines; }

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();

Q_SIGNALS:
    void changed();

private:
    Card m_card;
};
