/*
 * Keeps the VisualTheme of the active theme id for QML and rebuilds it whenever ThemeProvider
 * signals a change. Startup may call prepare() before the singleton exists, so the theme is built
 * on another thread; the constructor then takes that result once if its id still matches, and
 * otherwise builds the theme itself. The colour getters pass the held theme to AppTheme's
 * look-ups.
 */
#include "app/theme/Theme.h"

#include "app/ThemeProvider.h"
#include "app/theme/AppTheme.h"
#include "app/theme/ThemeCatalogue.h"

#include <QQmlEngine>

#include <array>
#include <cstdlib>
#include <future>
#include <utility>

namespace {

// The red theme is earned, not bought, so it has no id of its own among the shop's.
VisualTheme themeFor(const QString &activeTheme)
{
    return activeTheme == QLatin1String("red") ? AppTheme::redTheme()
                                               : AppTheme::themeById(activeTheme);
}

struct PreparedTheme
{
    QString id;
    std::future<VisualTheme> theme;
};

PreparedTheme &prepared()
{
    static PreparedTheme preparedTheme;
    return preparedTheme;
}

} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
{
    connect(ThemeProvider::instance(), &ThemeProvider::changed, this, &Theme::follow);
    const QString active = ThemeProvider::instance()->activeTheme();
    // A theme prepared for another id is simply not used: the active one changed since.
    PreparedTheme early = std::exchange(prepared(), {});
    // std::exchange empties the shared slot, so a prepared theme is claimed only once; an
    // unmatched one is dropped, and its future's destructor first waits for the build to end.
    m_theme = early.theme.valid() && early.id == active ? early.theme.get() : themeFor(active);
}

void Theme::prepare(const QString &activeTheme)
{
    // The build starts on its own thread at once. A second call replaces the first future, whose
    // destructor blocks until that earlier build finishes.
    prepared() = {activeTheme, std::async(std::launch::async, themeFor, activeTheme)};
}

Theme *Theme::instance()
{
    static Theme *theme = new Theme();
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void Theme::follow()
{
    m_theme = themeFor(ThemeProvider::instance()->activeTheme());
    Q_EMIT changed();
}

bool Theme::isDark() const
{
    return AppTheme::isDark(m_theme);
}

QColor Theme::onSurfaceVariant() const
{
    return AppTheme::onSurfaceVariant(m_theme);
}

QColor Theme::borderSubtle() const
{
    return AppTheme::borderSubtle(m_theme);
}

QColor Theme::cardSurface() const
{
    return AppTheme::cardSurface(m_theme);
}

QColor Theme::tileSurface() const
{
    return AppTheme::tileSurface(m_theme);
}

QColor Theme::courseAccent(int position)
{
    static constexpr std::array<QRgb, 5> accents{BrandColours::coral, BrandColours::sand,
                                                 BrandColours::sage, BrandColours::orange,
                                                 BrandColours::violet};
    // std::abs and the modulo keep any position within the five accents: position 7 and position
    // −2 both pick index 2, sage.
    return QColor(accents.at(std::size_t(std::abs(position) % int(accents.size()))));
}

QColor Theme::alpha(const QColor &colour, qreal opacity)
{
    return AppTheme::withAlpha(colour, opacity);
}
