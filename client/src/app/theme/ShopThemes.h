#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How the shop and the profile present a theme id: its name and the colour of its preview.
// QML reaches the same operations through the singleton.
class ShopThemes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ShopThemes *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString label(const QString &themeId);
    Q_INVOKABLE static QColor previewColor(const QString &themeId);

private:
    using QObject::QObject;
};
