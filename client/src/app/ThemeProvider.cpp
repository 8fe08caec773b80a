/*
 * Keeps the theme choice in one shared ThemeProvider: whether dark mode is on, which palettes are
 * unlocked, whether red is active, and which shop theme is applied. init reads these values from
 * AppSettings. The setters change the fields, write the ones they touch back to AppSettings, and
 * emit changed, the one signal behind every QML property. activeTheme derives the palette from the
 * fields: an applied shop theme wins over dark mode, and dark mode wins over red.
 */
#include "app/ThemeProvider.h"

#include "app/theme/ThemeCatalogue.h"
#include "storage/AppSettings.h"

#include <QQmlEngine>

namespace {

// Settings keys. darkThemeKey and darkThemeId hold the same text, but the first names a stored
// flag and the second a theme id.
const QString darkThemeKey = QStringLiteral("dark_theme");
const QString darkUnlockedKey = QStringLiteral("dark_theme_unlocked");
const QString redUnlockedKey = QStringLiteral("red_theme_unlocked");
const QString redActiveKey = QStringLiteral("red_theme_active");
const QString shopThemeKey = QStringLiteral("shop_theme_id");
const QString darkThemeId = QStringLiteral("dark_theme");

} // namespace

ThemeProvider::ThemeProvider(QObject *parent)
    : QObject(parent)
{}

ThemeProvider *ThemeProvider::instance()
{
    // Created on the first call and never deleted, so QML and C++ share one object for the life of
    // the program.
    static ThemeProvider *provider = new ThemeProvider();
    return provider;
}

ThemeProvider *ThemeProvider::create(QQmlEngine *, QJSEngine *)
{
    // CppOwnership stops the QML engine from deleting the shared object.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

const QStringList &ThemeProvider::shopThemeIds()
{
    // Built once from the catalogue, on first use.
    static const QStringList ids = [] {
        QStringList catalogueIds;
        for (const CatalogueTheme &theme : ThemeCatalogue::shopThemes())
            catalogueIds.append(QString::fromLatin1(theme.id));
        return catalogueIds;
    }();
    return ids;
}

void ThemeProvider::init()
{
    const bool darkFlag = AppSettings::boolValue(darkThemeKey);
    m_darkThemeUnlocked = AppSettings::boolValue(darkUnlockedKey);
    m_redThemeUnlocked = AppSettings::boolValue(redUnlockedKey);
    // With no stored value, the red theme is active exactly when it has been unlocked.
    m_redThemeActive = AppSettings::boolValue(redActiveKey, m_redThemeUnlocked);
    m_shopThemeId = AppSettings::text(shopThemeKey);

    // A stored shop theme wins over the separate dark flag. The dark shop theme forces dark mode
    // and counts as unlocked, while any other shop theme forces light mode and switches red off.
    // Only when no shop theme is stored does the dark flag decide, and then only if dark is
    // unlocked.
    if (m_shopThemeId == darkThemeId) {
        m_mode = Mode::Dark;
        m_darkThemeUnlocked = true;
    } else if (!m_shopThemeId.isEmpty()) {
        m_mode = Mode::Light;
        m_redThemeActive = false;
    } else {
        m_mode = darkFlag && m_darkThemeUnlocked ? Mode::Dark : Mode::Light;
    }
    Q_EMIT changed();
}

QString ThemeProvider::activeTheme() const
{
    // A shop theme id not listed in shopThemeIds gives "default" instead of falling through to
    // dark or red.
    if (!m_shopThemeId.isEmpty() && m_shopThemeId != QLatin1String("default"))
        return shopThemeIds().contains(m_shopThemeId) ? m_shopThemeId : QStringLiteral("default");
    if (m_mode == Mode::Dark && m_darkThemeUnlocked)
        return darkThemeId;
    if (m_redThemeActive && m_redThemeUnlocked)
        return QStringLiteral("red");
    return QStringLiteral("default");
}

void ThemeProvider::setDarkThemeUnlocked(bool unlocked)
{
    m_darkThemeUnlocked = unlocked;
    AppSettings::setBool(darkUnlockedKey, unlocked);
    if (!unlocked) {
        m_mode = Mode::Light;
        AppSettings::setBool(darkThemeKey, false);
        // A dark theme applied from the shop would otherwise outlive the lock.
        if (m_shopThemeId == darkThemeId) {
            m_shopThemeId.clear();
            AppSettings::setText(shopThemeKey, m_shopThemeId);
        }
    }
    Q_EMIT changed();
}

void ThemeProvider::setRedThemeUnlocked()
{
    m_redThemeUnlocked = true;
    m_redThemeActive = true;
    AppSettings::setBool(redUnlockedKey, true);
    AppSettings::setBool(redActiveKey, m_redThemeActive);
    Q_EMIT changed();
}

void ThemeProvider::setPurchasedThemes(const QSet<QString> &itemIds)
{
    // Only ever unlocks and writes nothing to settings; a set without dark_theme leaves an earlier
    // unlock in place.
    if (itemIds.contains(darkThemeId))
        m_darkThemeUnlocked = true;
    Q_EMIT changed();
}

void ThemeProvider::applyShopTheme(const QString &themeId)
{
    if (themeId.isEmpty() || themeId == QLatin1String("default")) {
        m_shopThemeId.clear();
        m_mode = Mode::Light;
    } else if (themeId == darkThemeId) {
        m_shopThemeId = darkThemeId;
        m_darkThemeUnlocked = true;
        m_mode = Mode::Dark;
    } else {
        m_shopThemeId = themeId;
        m_mode = Mode::Light;
    }
    // Every shop choice, including a return to default, switches red off; all four affected
    // settings are then written.
    m_redThemeActive = false;
    AppSettings::setText(shopThemeKey, m_shopThemeId);
    AppSettings::setBool(darkThemeKey, m_mode == Mode::Dark);
    AppSettings::setBool(darkUnlockedKey, m_darkThemeUnlocked);
    AppSettings::setBool(redActiveKey, m_redThemeActive);
    Q_EMIT changed();
}
