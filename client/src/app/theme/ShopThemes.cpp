#include "app/theme/ShopThemes.h"

#include <QQmlEngine>

namespace {

struct ShopTheme
{
    const char *id;
    const char *label;
    QRgb preview;
};

// Any id not listed, "default" among them, is the standard theme.
constexpr ShopTheme standard{"default", "Стандартная", 0xFFE07A5F};
constexpr ShopTheme shopThemes[] = {
    {"dark_theme", "Тёмная", 0xFF1A1A2E},         {"theme_sunset", "Закатная", 0xFFE07A5F},
    {"theme_ocean", "Морская", 0xFF3D8BFD},       {"theme_forest", "Лесная", 0xFF588157},
    {"theme_lavender", "Лавандовая", 0xFF9B72CF}, {"theme_midnight", "Полночная", 0xFF4A4E8C},
};

const ShopTheme &find(const QString &themeId)
{
    for (const ShopTheme &theme : shopThemes) {
        if (themeId == QLatin1String(theme.id))
            return theme;
    }
    return standard;
}

} // namespace

ShopThemes *ShopThemes::create(QQmlEngine *, QJSEngine *)
{
    static ShopThemes *themes = new ShopThemes();
    QQmlEngine::setObjectOwnership(themes, QQmlEngine::CppOwnership);
    return themes;
}

QString ShopThemes::label(const QString &themeId)
{
    return QString::fromUtf8(find(themeId).label);
}

QColor ShopThemes::previewColor(const QString &themeId)
{
    return QColor(find(themeId).preview);
}
