/*
 * Builds each VisualTheme the program offers by starting from toolkitDefaults, which maps a
 * ColourScheme onto every control role, then layering the program's own roles and per-theme
 * overrides on top. The default and red themes share warmTheme, which generates a scheme from
 * their primary and pins the brand colours into it; accent themes take three catalogue colours,
 * and the dark theme uses a scheme set by hand. The look-ups near the end return the first valid
 * colour of a chain, so a role left unset falls back to a broader one.
 */
#include "app/theme/AppTheme.h"

#include "app/theme/ThemeCatalogue.h"

#include <QFont>
#include <QHash>

using namespace BrandColours;

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

constexpr QRgb lightHint = 0xFF767180;

// `colour` moved by `amount` (0–1) towards `target`, channel by channel.
QColor blend(QRgb colour, QRgb target, double amount)
{
    // Each channel is interpolated and rounded: red 200 moved toward 0 by 0.38 gives 200 − 76 =
    // 124. Alpha is not carried, so the result is always opaque.
    const auto channel = [amount](int from, int to) { return qRound(from + (to - from) * amount); };
    return QColor(channel(qRed(colour), qRed(target)), channel(qGreen(colour), qGreen(target)),
                  channel(qBlue(colour), qBlue(target)));
}

// What the controls look like where a theme says nothing about them: the toolkit's own choices,
// taken from the scheme.
VisualTheme toolkitDefaults(const ColourScheme &s, bool dark)
{
    // Every theme copies this value and overrides only what differs, so what is set here is what a
    // theme shows for any role it leaves alone.
    VisualTheme t;
    t.dark = dark;
    t.scheme = s;
    t.pageBackground = s.surface;
    t.divider = s.outlineVariant;
    t.icon = s.onSurface;
    t.titleBar = {.background = s.surface, .foreground = s.onSurface};
    // An empty colour stays invalid, so cardSurface falls back to surfaceContainerHighest and then
    // surface for a theme that sets no card colour.
    t.card = {.colour = {}, .elevation = 1, .radius = 12};
    t.filledButton = {.background = s.primary,
                      .foreground = s.onPrimary,
                      .border = QColor(Qt::transparent),
                      .borderWidth = 0,
                      .radius = 20,
                      .horizontalPadding = 24,
                      .verticalPadding = 10,
                      .labelSize = 14,
                      .labelWeight = QFont::Medium};
    // Copying the filled button first keeps shape, padding and lettering identical; only fill,
    // text colour and border are changed below.
    t.outlinedButton = t.filledButton;
    t.outlinedButton.background = QColor(Qt::transparent);
    t.outlinedButton.foreground = s.primary;
    t.outlinedButton.border = s.outline;
    t.outlinedButton.borderWidth = 1;
    t.input = {.fill = QColor(Qt::transparent),
               .border = s.outline,
               .focusedBorder = s.primary,
               .label = s.onSurfaceVariant,
               .hint = s.onSurfaceVariant,
               .borderWidth = 1,
               .focusedBorderWidth = 2,
               .radius = 4,
               .horizontalPadding = 16,
               .verticalPadding = 16};
    t.bottomBar = {.background = s.surfaceContainer,
                   .selected = s.primary,
                   .unselected = s.onSurfaceVariant,
                   .elevation = 3};
    t.listRow = {.icon = s.onSurfaceVariant, .text = s.onSurface};
    t.text = {.title = s.onSurface,
              .smallTitle = s.onSurface,
              .body = s.onSurface,
              .smallBody = s.onSurfaceVariant,
              .label = s.onSurface};
    return t;
}

// The roles the program adds to the toolkit's: its own colours, its signals and its mascot's
// moods. The neutral mood speaks in the scheme's quiet text colour.
void addProgramRoles(VisualTheme &t)
{
    t.success = sage;
    t.warning = orange;
    t.onAccent = white;
    t.brand = {.primary = coral, .secondary = sage};
    t.welcome = {.start = 0xFFE9F4EC, .end = 0xFFFBF4DF};
    t.banner = {.start = blend(coral, ink, 0.38), .end = blend(sage, ink, 0.52)};
    // onSurfaceVariant reads t.scheme, so this must run after the scheme is in place; if the
    // scheme's onSurfaceVariant is invalid, the mood takes onSurface instead.
    t.mascot = {.greeting = coral,
                .neutral = AppTheme::onSurfaceVariant(t),
                .joy = orange,
                .applause = sage,
                .support = calmBlue};
    t.crisis
        = {.background = 0xFF1A1A2E, .foreground = white, .emphasis = coral, .emergency = errorRed};
}

// On light pages the program writes in ink, not in the scheme's near-black, and says errors in
// its own red.
VisualTheme lightTheme(const ColourScheme &scheme)
{
    VisualTheme t = toolkitDefaults(scheme, false);
    addProgramRoles(t);
    // Only error is replaced inside the scheme, so controls reading scheme.error get the program's
    // red while the other scheme roles stay as given.
    t.scheme.error = errorRed;
    t.icon = ink;
    t.listRow.text = ink;
    t.text.title = ink;
    t.text.smallTitle = ink;
    t.text.body = ink;
    t.text.smallBody = mauveGrey;
    t.text.label = ink;
    // A hint reads as a hint: well lighter than what is typed, yet still legible.
    t.input.hint = lightHint;
    return t;
}

// The program's own button and field shapes, shared by its hand-made themes.
ButtonStyle filledButton(QRgb colour, ButtonStyle style)
{
    // The style comes in by value and only shape, size and colours change, so border and
    // borderWidth keep the caller's values, transparent and 0 from toolkitDefaults.
    style.background = colour;
    style.foreground = white;
    style.radius = 12;
    style.horizontalPadding = 32;
    style.verticalPadding = 16;
    style.labelSize = 16;
    style.labelWeight = QFont::DemiBold;
    return style;
}

ButtonStyle outlinedButton(QRgb colour, ButtonStyle style)
{
    // The background is left as passed in, which from toolkitDefaults is transparent, so the
    // outline alone marks the button.
    style.foreground = colour;
    style.border = colour;
    style.borderWidth = 1;
    style.radius = 12;
    style.horizontalPadding = 32;
    style.verticalPadding = 16;
    // Side by side, the two ranks of button differ by their fill, never by their lettering.
    style.labelSize = 16;
    style.labelWeight = QFont::DemiBold;
    return style;
}

InputStyle inputField(QRgb fill, QRgb border, QRgb focusedBorder, InputStyle style)
{
    // Label and hint are kept from the passed style, so the lighter hint that lightTheme set
    // survives into the warm themes.
    style.fill = fill;
    style.border = border;
    style.focusedBorder = focusedBorder;
    style.borderWidth = 1;
    style.focusedBorderWidth = 2;
    style.radius = 12;
    style.horizontalPadding = 16;
    style.verticalPadding = 14;
    return style;
}

// The default and the red theme differ only in these.
struct WarmPalette
{
    QRgb primary;
    QRgb secondary;
    // Unset, the generated tertiary stays.
    std::optional<QRgb> tertiary;
    QRgb surface;
    QRgb card;
    int cardElevation;
    QRgb inputBorder;
};

VisualTheme warmTheme(const WarmPalette &p)
{
    // The scheme is generated from the primary first and the named roles are pinned afterwards, so
    // primary, secondary and surface are exactly the given colours while roles such as
    // primaryContainer stay as light() made them.
    ColourScheme scheme = ColourScheme::light(QColor(p.primary));
    scheme.primary = p.primary;
    scheme.secondary = p.secondary;
    if (p.tertiary)
        scheme.tertiary = *p.tertiary;
    scheme.surface = p.surface;

    VisualTheme t = lightTheme(scheme);
    t.pageBackground = p.surface;
    t.titleBar = {.background = p.primary, .foreground = white};
    t.card = {.colour = p.card, .elevation = p.cardElevation, .radius = 16};
    // Both button helpers start from lightTheme's styles, so any field they do not set keeps the
    // toolkit default.
    t.filledButton = filledButton(p.primary, t.filledButton);
    t.outlinedButton = outlinedButton(p.primary, t.outlinedButton);
    t.input = inputField(p.card, p.inputBorder, p.primary, t.input);
    t.bottomBar
        = {.background = p.card, .selected = p.primary, .unselected = mauveGrey, .elevation = 8};
    return t;
}

ColourScheme darkScheme()
{
    // Only primary, secondary and surface come from the catalogue's dark entry; every other role
    // is fixed here.
    const CatalogueTheme &night = ThemeCatalogue::dark();
    ColourScheme s;
    s.primary = night.primary;
    s.onPrimary = white;
    s.secondary = night.secondary;
    s.onSecondary = white;
    s.error = 0xFFCF6679;
    s.onError = black;
    s.surface = night.surface;
    s.onSurface = 0xFFE8EAF0;
    s.surfaceContainerHighest = 0xFF243048;
    s.onSurfaceVariant = 0xFFB4B8C8;
    s.outline = 0xFF4A5068;
    s.outlineVariant = 0xFF2E3448;
    s.background = 0xFF121212;
    s.onBackground = white;

    // The roles the scheme does not name take their nearest named one, as the toolkit does.
    s.primaryContainer = s.primary;
    s.onPrimaryContainer = s.onPrimary;
    s.secondaryContainer = s.secondary;
    s.onSecondaryContainer = s.onSecondary;
    s.tertiary = s.secondary;
    s.onTertiary = s.onSecondary;
    s.tertiaryContainer = s.secondary;
    s.onTertiaryContainer = s.onSecondary;
    s.errorContainer = s.error;
    s.onErrorContainer = s.onError;
    s.surfaceVariant = s.surface;
    s.inverseSurface = s.onSurface;
    s.inverseOnSurface = s.surface;
    s.inversePrimary = s.onPrimary;
    s.surfaceContainerLowest = s.surface;
    s.surfaceContainerLow = s.surface;
    s.surfaceContainer = s.surface;
    s.surfaceContainerHigh = s.surface;
    s.shadow = black;
    s.scrim = black;
    return s;
}

// Returns the first valid colour in the list's order, or an invalid QColor when none is valid.
QColor firstSet(std::initializer_list<QColor> colours)
{
    for (const QColor &colour : colours) {
        if (colour.isValid())
            return colour;
    }
    return {};
}

} // namespace

VisualTheme AppTheme::theme()
{
    const CatalogueTheme &standard = ThemeCatalogue::standard();
    // The standard theme pins tertiary to sand, while the red theme passes nullopt and keeps the
    // tertiary that light() generated.
    return warmTheme({.primary = standard.primary,
                      .secondary = standard.secondary,
                      .tertiary = sand,
                      .surface = standard.surface,
                      .card = cardWhite,
                      .cardElevation = 1,
                      .inputBorder = 0xFFD7CCC8});
}

VisualTheme AppTheme::redTheme()
{
    return warmTheme({.primary = 0xFFE53935,
                      .secondary = 0xFFFF7043,
                      .tertiary = std::nullopt,
                      .surface = 0xFFFFF5F5,
                      .card = white,
                      .cardElevation = 2,
                      .inputBorder = 0xFFE0E0E0});
}

VisualTheme AppTheme::darkTheme()
{
    // This skips lightTheme, so scheme.error stays darkScheme's own value rather than errorRed,
    // and the text colours are set one by one below.
    VisualTheme t = toolkitDefaults(darkScheme(), true);
    // Added after the scheme is built, so the mascot's neutral mood takes darkScheme's
    // onSurfaceVariant.
    addProgramRoles(t);
    // On a dark page the pale wash would glare; there the same green and yellow only tint it.
    t.welcome = {.start = withAlpha(sage, 0.16), .end = withAlpha(sand, 0.12)};
    t.pageBackground = t.scheme.surface;
    t.titleBar = {.background = 0xFF16213E, .foreground = white};
    t.card = {.colour = 0xFF243048, .elevation = 2, .radius = 16};
    t.divider = 0xFF3D4563;
    t.filledButton = filledButton(coral, t.filledButton);
    t.outlinedButton = outlinedButton(0xFFE99A85, t.outlinedButton);
    t.input = inputField(0xFF1E2A42, 0xFF4A5068, coral, t.input);
    t.input.label = 0xFFB4B8C8;
    t.input.hint = 0xFF8A90A8;
    t.bottomBar = {
        .background = 0xFF16213E, .selected = 0xFFE99A85, .unselected = 0xFF9AA0B4, .elevation = 8};
    t.icon = 0xFFE8EAF0;
    t.listRow = {.icon = 0xFFB4B8C8, .text = 0xFFE8EAF0};
    t.text = {.title = 0xFFF2F4FA,
              .smallTitle = 0xFFE8EAF0,
              .body = 0xFFE8EAF0,
              .smallBody = 0xFFB4B8C8,
              .label = 0xFFE8EAF0};
    return t;
}

VisualTheme AppTheme::accentTheme(const QColor &secondary, const QColor &primary,
                                  const QColor &surface)
{
    // Unlike warmTheme, the buttons are patched field by field, so their padding and label size
    // stay the toolkit's 24, 10 and 14.
    ColourScheme scheme = ColourScheme::light(primary);
    scheme.primary = primary;
    scheme.secondary = secondary;
    scheme.surface = surface;

    VisualTheme t = lightTheme(scheme);
    t.pageBackground = surface;
    t.titleBar = {.background = primary, .foreground = white};
    t.card = {.colour = cardWhite, .elevation = 1, .radius = 16};
    t.filledButton.background = primary;
    t.filledButton.foreground = white;
    t.filledButton.radius = 12;
    // White on a bright accent can stay under 4.5:1; bold keeps the label readable, and both
    // ranks of button share the lettering.
    t.filledButton.labelWeight = QFont::DemiBold;
    t.outlinedButton.labelWeight = QFont::DemiBold;
    // The bar keeps the toolkit's elevation of 3, unlike the warm and dark themes' 8.
    t.bottomBar.background = cardWhite;
    t.bottomBar.selected = primary;
    t.bottomBar.unselected = mauveGrey;
    return t;
}

VisualTheme AppTheme::themeById(const QString &id)
{
    const CatalogueTheme &entry = ThemeCatalogue::find(id);
    // Warm entries break out of the switch and reach theme() below, as does any kind the switch
    // does not list; the red theme never comes from here.
    switch (entry.kind) {
    case CatalogueTheme::Kind::Dark:
        return darkTheme();
    case CatalogueTheme::Kind::Accent:
        // accentTheme takes secondary before primary, so the catalogue's fields are passed in that
        // order.
        return accentTheme(QColor(entry.secondary), QColor(entry.primary), QColor(entry.surface));
    case CatalogueTheme::Kind::Warm:
        break;
    }
    return theme();
}

QColor AppTheme::withAlpha(const QColor &colour, qreal opacity)
{
    // setAlphaF replaces the alpha outright: a colour already at 0.5 given 0.16 ends at 0.16, not
    // 0.08.
    QColor faded = colour;
    faded.setAlphaF(opacity);
    return faded;
}

QColor AppTheme::onSurfaceVariant(const VisualTheme &theme)
{
    return firstSet({theme.scheme.onSurfaceVariant, theme.scheme.onSurface});
}

QColor AppTheme::borderSubtle(const VisualTheme &theme)
{
    // Falls back to onBackground, so a scheme without outlineVariant draws subtle borders in the
    // page's text colour.
    return firstSet({theme.scheme.outlineVariant, theme.scheme.onBackground});
}

QColor AppTheme::cardSurface(const VisualTheme &theme)
{
    return firstSet(
        {theme.card.colour, theme.scheme.surfaceContainerHighest, theme.scheme.surface});
}

QColor AppTheme::tileSurface(const VisualTheme &theme)
{
    // Light themes always get the same near-white tile whatever their scheme; only dark themes
    // consult it.
    if (!theme.dark)
        return QColor(0xFFFAFAFA);
    return firstSet({theme.scheme.surfaceContainerHighest, theme.scheme.surface});
}

bool AppTheme::isDark(const VisualTheme &theme)
{
    return theme.dark;
}

std::optional<QString> AppTheme::badgeTitle(const QString &badgeId)
{
    // Built once, on the first call; initialisation of a function-local static is thread-safe in
    // C++.
    static const QHash<QString, QString> titles{
        {QStringLiteral("badge_peacemaker"), QStringLiteral("Миротворец")},
        {QStringLiteral("badge_guardian"), QStringLiteral("Страж сети")},
        {QStringLiteral("badge_empath"), QStringLiteral("Эмпат")},
        {QStringLiteral("badge_brave"), QStringLiteral("Смелый")},
        {QStringLiteral("badge_helper"), QStringLiteral("Помощник")},
        {QStringLiteral("badge_wise"), QStringLiteral("Мудрый")},
        {QStringLiteral("badge_cyber_hero"), QStringLiteral("Кибер-герой")},
        {QStringLiteral("badge_friend"), QStringLiteral("Верный друг")},
        {QStringLiteral("badge_calm"), QStringLiteral("Спокойствие")},
        {QStringLiteral("badge_forum_star"), QStringLiteral("Звезда форума")},
        {QStringLiteral("badge_streak"), QStringLiteral("Серия огня")},
        {QStringLiteral("badge_mentor"), QStringLiteral("Наставник")},
        {QStringLiteral("badge_explorer"), QStringLiteral("Исследователь")},
        {QStringLiteral("badge_creative"), QStringLiteral("Творец")},
        {QStringLiteral("badge_resilient"), QStringLiteral("Стойкий")},
        {QStringLiteral("badge_listener"), QStringLiteral("Слушатель")},
        {QStringLiteral("badge_champion"), QStringLiteral("Чемпион")},
        {QStringLiteral("badge_kindness"), QStringLiteral("Доброта")},
        {QStringLiteral("badge_team"), QStringLiteral("Командный игрок")},
    };
    const auto it = titles.constFind(badgeId);
    // An unknown id gives nullopt, leaving the fallback text to the caller.
    if (it == titles.cend())
        return std::nullopt;
    return *it;
}
