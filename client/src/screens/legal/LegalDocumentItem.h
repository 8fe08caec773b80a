#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// One legal text the server publishes, as the list shows it.
class LegalDocumentItem
{
    Q_GADGET
    QML_VALUE_TYPE(legalDocumentItem)
    Q_PROPERTY(QString slug MEMBER slug CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString versionDate MEMBER versionDate CONSTANT)

public:
    QString slug;
    QString title;
    QString versionDate;
};

struct LegalDocumentItemList
{
    Q_GADGET
    QML_FOREIGN(QList<LegalDocumentItem>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(LegalDocumentItem)
};
