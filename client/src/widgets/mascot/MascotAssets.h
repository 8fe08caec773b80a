#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// Which mascot picture to show: Вэла speaks to parents, Люмо to everyone else.
class MascotAssets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // `isParent` decides when given; otherwise the signed-in user's role does.
    static QUrl imageForRole(std::optional<bool> isParent = std::nullopt);

    // imageForRole for QML, where "not given" is undefined or null.
    Q_INVOKABLE QUrl imageFor(const QVariant &isParent) const;

    static MascotAssets *create(QQmlEngine *, QJSEngine *);

private:
    explicit MascotAssets(QObject *parent = nullptr)
        : QObject(parent)
    {}
};
