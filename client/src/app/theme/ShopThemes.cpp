/*
 * Answers the shop's questions about a theme id from ThemeCatalogue, and hands QML one shared
 * instance.
 */
#include "app/theme/ShopThemes.h"

#include "app/theme/ThemeCatalogue.h"

#include <QQmlEngine>

ShopThemes *ShopThemes::create(QQmlEngine *, QJSEngine *)
{
    static ShopThemes *themes = new ShopThemes();
    // CppOwnership keeps the QML engine from deleting the static instance it is given.
    QQmlEngine::setObjectOwnership(themes, QQmlEngine::CppOwnership);
    return themes;
}

QString ShopThemes::label(const QString &themeId)
{
    return QString::fromUtf8(ThemeCatalogue::find(themeId).label);
}

QColor ShopThemes::previewColor(const QString &themeId)
{
    return QColor(ThemeCatalogue::find(themeId).preview);
}
