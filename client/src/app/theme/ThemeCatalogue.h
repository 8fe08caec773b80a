#pragma once

#include <QColor>
#include <QString>

#include <span>

// The program's own colours, each named once; the themes, the help's tints and the shop's
// previews are made of these and of the catalogue's accent colours.
namespace BrandColours {
// The program's mark: its buttons, its title bar, the selected tab.
constexpr QRgb coral = 0xFFE07A5F;
// Its second colour: calm, care and things that went well.
constexpr QRgb sage = 0xFF81B29A;
constexpr QRgb sand = 0xFFF2CC8F;
// Attention without alarm: maintenance, no network, an update waiting.
constexpr QRgb orange = 0xFFF4A261;
constexpr QRgb errorRed = 0xFFC44536;
// Headings and body text on light pages.
constexpr QRgb ink = 0xFF3D405B;
// Secondary text and quiet icons on light pages.
constexpr QRgb mauveGrey = 0xFF6D6875;
constexpr QRgb cream = 0xFFFFF8F0;
constexpr QRgb cardWhite = 0xFFFFFEFE;
// Tints that each mark one thing: the parents' forum, the emotions lab, the mascot's support.
constexpr QRgb sky = 0xFF5B9BD5;
constexpr QRgb violet = 0xFF7C4DFF;
constexpr QRgb calmBlue = 0xFF5B8DEF;
} // namespace BrandColours

// A theme the user can choose: its id in the settings and the shop, the name the shop shows,
// the colour of its preview dot, and the colours its palette is grown from.
struct CatalogueTheme
{
    // Warm and Dark are drawn by hand; an accent theme is grown from its three colours.
    enum class Kind { Warm, Dark, Accent };

    const char *id;
    const char *label;
    QRgb preview;
    Kind kind;
    QRgb primary;
    QRgb secondary;
    QRgb surface;
};

class ThemeCatalogue
{
public:
    ThemeCatalogue() = delete;

    // The warm theme everyone starts with; it stands for every id the catalogue does not know.
    static const CatalogueTheme &standard();
    static const CatalogueTheme &dark();
    // The themes the shop offers, in its order; the standard one is not among them.
    static std::span<const CatalogueTheme> shopThemes();
    static const CatalogueTheme &find(const QString &id);
};
