/*
 * Gathers every colour role a theme paints with into one plain struct, filled either from a single
 * seed colour by light() or field by field, as the dark scheme in AppTheme is.
 */
#pragma once

#include <QColor>

// The colour roles of a theme, each taken at a fixed tone from a palette derived from one seed.
struct ColourScheme
{
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor inversePrimary;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor shadow;
    QColor scrim;

    // Fields start as invalid QColors until assigned, and AppTheme's fallback look-ups through
    // firstSet treat an invalid role as unset.
    static ColourScheme light(const QColor &seed);
};
