/*
 * Maps a given parent flag, or else the signed-in user's role, to a mascot image URL, for both C++
 * and QML.
 */
#include "widgets/mascot/MascotAssets.h"

#include "services/AuthService.h"

#include <QQmlEngine>

QUrl MascotAssets::imageForRole(std::optional<bool> isParent)
{
    return QUrl(isParent.value_or(AuthService::isParent())
                    ? QStringLiteral("qrc:/qt/qml/Tivola/assets/images/vela.png")
                    : QStringLiteral("qrc:/qt/qml/Tivola/assets/images/lumo.png"));
}

QUrl MascotAssets::imageFor(const QVariant &isParent) const
{
    // Undefined and null defer to the signed-in role; any other value goes through toBool, so 0
    // means not a parent.
    if (!isParent.isValid() || isParent.isNull())
        return imageForRole();
    return imageForRole(isParent.toBool());
}

MascotAssets *MascotAssets::create(QQmlEngine *, QJSEngine *)
{
    // Stateless: one object serves every engine and lives as long as the program.
    static MascotAssets *assets = new MascotAssets();
    // C++ ownership keeps the QML engine from deleting the static object.
    QQmlEngine::setObjectOwnership(assets, QQmlEngine::CppOwnership);
    return assets;
}
