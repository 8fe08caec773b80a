/*
 * Holds the fixed set of themes: a standard warm theme kept apart from a shop list of one dark
 * theme followed by the accent themes, all built at compile time. Every lookup returns a reference
 * into these static objects, so a caller may keep it for the whole run. An id the shop list does
 * not hold falls back to the standard theme.
 */
#include "app/theme/ThemeCatalogue.h"

#include <algorithm>

namespace {

using Kind = CatalogueTheme::Kind;

// An accent theme shows its own primary colour in the shop.
constexpr CatalogueTheme accent(const char *id, const char *label, QRgb primary, QRgb secondary,
                                QRgb surface)
{
    // The preview dot and the primary colour are one value, so an accent theme's dot always
    // matches the colour its palette is grown from.
    return {.id = id,
            .label = label,
            .preview = primary,
            .kind = Kind::Accent,
            .primary = primary,
            .secondary = secondary,
            .surface = surface};
}

constexpr CatalogueTheme standardTheme{.id = "default",
                                       .label = "Стандартная",
                                       .preview = BrandColours::coral,
                                       .kind = Kind::Warm,
                                       .primary = BrandColours::coral,
                                       .secondary = BrandColours::sage,
                                       .surface = BrandColours::cream};

// The dark theme is shown by the colour of its page.
constexpr QRgb nightPage = 0xFF1A1A2E;

constexpr CatalogueTheme shopCatalogue[] = {
    {.id = "dark_theme",
     .label = "Тёмная",
     .preview = nightPage,
     .kind = Kind::Dark,
     .primary = BrandColours::coral,
     .secondary = BrandColours::sage,
     .surface = nightPage},
    accent("theme_sunset", "Закатная", BrandColours::coral, BrandColours::orange, 0xFFFFF5EE),
    accent("theme_ocean", "Морская", 0xFF3D8BFD, 0xFF66D9E8, 0xFFF0F8FF),
    accent("theme_forest", "Лесная", 0xFF588157, 0xFFA3B18A, 0xFFF5F9F0),
    accent("theme_lavender", "Лавандовая", 0xFF9B72CF, 0xFFCDB4DB, 0xFFFAF5FF),
    accent("theme_midnight", "Полночная", 0xFF4A4E8C, 0xFF7B83EB, 0xFFF0F1FA),
};

} // namespace

const CatalogueTheme &ThemeCatalogue::standard()
{
    return standardTheme;
}

const CatalogueTheme &ThemeCatalogue::dark()
{
    // Returns the first entry whose kind is Dark; the shop list holds exactly one, dark_theme.
    return *std::ranges::find(shopCatalogue, Kind::Dark, &CatalogueTheme::kind);
}

std::span<const CatalogueTheme> ThemeCatalogue::shopThemes()
{
    return shopCatalogue;
}

const CatalogueTheme &ThemeCatalogue::find(const QString &id)
{
    for (const CatalogueTheme &theme : shopCatalogue) {
        // The id is compared as Latin-1 text. "default" is not in the shop list, so
        // find("default") reaches the fallback and gets the standard theme, just as an unknown id
        // does.
        if (id == QLatin1String(theme.id))
            return theme;
    }
    return standardTheme;
}
