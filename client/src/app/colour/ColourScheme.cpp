/*
 * Builds a light Material-style colour scheme from one seed colour. The seed's HCT hue and chroma
 * set six tonal palettes, and each colour role takes a fixed tone from one of them. Accent roles
 * use tone 40 with tone 100 on top, and their containers use tone 90 with tone 10 on top. The
 * neutral palettes supply backgrounds, surfaces, outlines and the inverse and container surfaces.
 */
#include "app/colour/ColourScheme.h"

#include "app/colour/Hct.h"
#include "app/colour/TonalPalette.h"

#include <algorithm>

ColourScheme ColourScheme::light(const QColor &seed)
{
    const Hct source = Hct::fromArgb(seed.rgb());
    // A dull seed would give a washed-out primary, so primary chroma never drops below 48.
    const TonalPalette primary(source.hue, std::max(48.0, source.chroma));
    // Secondary, neutral and neutral-variant keep the seed's hue at fixed low chromas, so only
    // primary follows the seed's colourfulness.
    const TonalPalette secondary(source.hue, 16.0);
    // Tertiary is turned 60 degrees around the hue circle from the seed.
    const TonalPalette tertiary(source.hue + 60.0, 24.0);
    const TonalPalette neutral(source.hue, 4.0);
    const TonalPalette neutralVariant(source.hue, 8.0);
    // Error stays red whatever the seed.
    const TonalPalette error(25.0, 84.0);

    return {
        .primary = primary.tone(40),
        .onPrimary = primary.tone(100),
        .primaryContainer = primary.tone(90),
        .onPrimaryContainer = primary.tone(10),
        .secondary = secondary.tone(40),
        .onSecondary = secondary.tone(100),
        .secondaryContainer = secondary.tone(90),
        .onSecondaryContainer = secondary.tone(10),
        .tertiary = tertiary.tone(40),
        .onTertiary = tertiary.tone(100),
        .tertiaryContainer = tertiary.tone(90),
        .onTertiaryContainer = tertiary.tone(10),
        .error = error.tone(40),
        .onError = error.tone(100),
        .errorContainer = error.tone(90),
        .onErrorContainer = error.tone(10),
        .background = neutral.tone(99),
        .onBackground = neutral.tone(10),
        .surface = neutral.tone(99),
        .onSurface = neutral.tone(10),
        .surfaceVariant = neutralVariant.tone(90),
        .onSurfaceVariant = neutralVariant.tone(30),
        .outline = neutralVariant.tone(50),
        .outlineVariant = neutralVariant.tone(80),
        .inverseSurface = neutral.tone(20),
        .inverseOnSurface = neutral.tone(95),
        .inversePrimary = primary.tone(80),
        .surfaceContainerLowest = neutral.tone(100),
        .surfaceContainerLow = neutral.tone(96),
        .surfaceContainer = neutral.tone(94),
        .surfaceContainerHigh = neutral.tone(92),
        .surfaceContainerHighest = neutral.tone(90),
        .shadow = neutral.tone(0),
        .scrim = neutral.tone(0),
    };
}
