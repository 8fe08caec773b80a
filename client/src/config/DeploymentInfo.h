#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The programme's own details fixed when the program is built (contacts, funding, where to
// book a consultation), for the screens that show them.
class DeploymentInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString contactEmail READ contactEmail CONSTANT)
    Q_PROPERTY(QString consultationPhone READ consultationPhone CONSTANT)
    Q_PROPERTY(QString portalName READ portalName CONSTANT)
    Q_PROPERTY(QString fundingText READ fundingText CONSTANT)
    Q_PROPERTY(QStringList branchAddresses READ branchAddresses CONSTANT)

public:
    using QObject::QObject;

    static QString contactEmail();
    static QString consultationPhone();
    static QString portalName();
    static QString fundingText();
    // One address per branch, in the order they were configured.
    static QStringList branchAddresses();
    static QUrl portalUrl();
    static QUrl mediatorSignupUrl();
};
