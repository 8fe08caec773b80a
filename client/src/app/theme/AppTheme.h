#pragma once

#include "app/theme/VisualTheme.h"

#include <QString>

#include <optional>

// The themes the program can wear, and the colour look-ups that keep cards, tiles and
// secondary text readable in every one of them.
class AppTheme
{
public:
    AppTheme() = delete;

    // The warm light theme everyone starts with.
    static VisualTheme theme();
    // Earned through the mood streak; it has no shop id.
    static VisualTheme redTheme();
    static VisualTheme darkTheme();
    // "dark_theme" and the accent shop ids give their theme; any other id the default one.
    static VisualTheme themeById(const QString &id);
    static VisualTheme accentTheme(const QColor &secondary, const QColor &primary,
                                   const QColor &surface);

    // The colour with the given opacity, whatever opacity it had.
    static QColor withAlpha(const QColor &colour, qreal opacity);

    static QColor onSurfaceVariant(const VisualTheme &theme);
    static QColor borderSubtle(const VisualTheme &theme);
    static QColor cardSurface(const VisualTheme &theme);
    static QColor tileSurface(const VisualTheme &theme);
    static bool isDark(const VisualTheme &theme);

    static std::optional<QString> badgeTitle(const QString &badgeId);
};
