#include "app/theme/Theme.h"

#include "app/ThemeProvider.h"
#include "app/theme/AppTheme.h"

#include <QQmlEngine>

namespace {

// The red theme is earned, not bought, so it has no id of its own among the shop's.
VisualTheme themeFor(const QString &activeTheme)
{
    return activeTheme == QLatin1String("red") ? AppTheme::redTheme()
                                               : AppTheme::themeById(activeTheme);
}

} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
{
    connect(ThemeProvider::instance(), &ThemeProvider::changed, this, &Theme::follow);
    m_theme = themeFor(ThemeProvider::instance()->activeTheme());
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

QColor Theme::alpha(const QColor &colour, qreal opacity)
{
    return AppTheme::withAlpha(colour, opacity);
}
