#pragma once

#include "app/colour/ColourScheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The parts of a theme that the shared controls read. They are value types so that QML sees
// each group as one property of the theme object (Theme.filledButton.radius …).

struct TitleBarStyle
{
    Q_GADGET
    QML_VALUE_TYPE(titleBarStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)

public:
    QColor background;
    QColor foreground;

    bool operator==(const TitleBarStyle &) const = default;
};

struct CardStyle
{
    Q_GADGET
    QML_VALUE_TYPE(cardStyle)
    Q_PROPERTY(QColor colour MEMBER colour)
    Q_PROPERTY(int elevation MEMBER elevation)
    Q_PROPERTY(qreal radius MEMBER radius)

public:
    // Left unset, AppTheme::cardSurface picks a surface of the scheme.
    QColor colour;
    int elevation = 0;
    qreal radius = 0;

    bool operator==(const CardStyle &) const = default;
};

struct ButtonStyle
{
    Q_GADGET
    QML_VALUE_TYPE(buttonStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal horizontalPadding MEMBER horizontalPadding)
    Q_PROPERTY(qreal verticalPadding MEMBER verticalPadding)
    Q_PROPERTY(qreal labelSize MEMBER labelSize)
    Q_PROPERTY(int labelWeight MEMBER labelWeight)

public:
    QColor background;
    QColor foreground;
    QColor border;
    qreal borderWidth = 0;
    qreal radius = 0;
    qreal horizontalPadding = 0;
    qreal verticalPadding = 0;
    qreal labelSize = 0;
    // A QFont::Weight, which QML's Font.Medium and the like share.
    int labelWeight = 0;

    bool operator==(const ButtonStyle &) const = default;
};

struct InputStyle
{
    Q_GADGET
    QML_VALUE_TYPE(inputStyle)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor focusedBorder MEMBER focusedBorder)
    Q_PROPERTY(QColor label MEMBER label)
    Q_PROPERTY(QColor hint MEMBER hint)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal focusedBorderWidth MEMBER focusedBorderWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal horizontalPadding MEMBER horizontalPadding)
    Q_PROPERTY(qreal verticalPadding MEMBER verticalPadding)

public:
    QColor fill;
    QColor border;
    QColor focusedBorder;
    QColor label;
    QColor hint;
    qreal borderWidth = 0;
    qreal focusedBorderWidth = 0;
    qreal radius = 0;
    qreal horizontalPadding = 0;
    qreal verticalPadding = 0;

    bool operator==(const InputStyle &) const = default;
};

struct BottomBarStyle
{
    Q_GADGET
    QML_VALUE_TYPE(bottomBarStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor selected MEMBER selected)
    Q_PROPERTY(QColor unselected MEMBER unselected)
    Q_PROPERTY(int elevation MEMBER elevation)

public:
    QColor background;
    QColor selected;
    QColor unselected;
    int elevation = 0;

    bool operator==(const BottomBarStyle &) const = default;
};

struct ListRowStyle
{
    Q_GADGET
    QML_VALUE_TYPE(listRowStyle)
    Q_PROPERTY(QColor icon MEMBER icon)
    Q_PROPERTY(QColor text MEMBER text)

public:
    QColor icon;
    QColor text;

    bool operator==(const ListRowStyle &) const = default;
};

struct TextColours
{
    Q_GADGET
    QML_VALUE_TYPE(textColours)
    Q_PROPERTY(QColor title MEMBER title)
    Q_PROPERTY(QColor smallTitle MEMBER smallTitle)
    Q_PROPERTY(QColor body MEMBER body)
    Q_PROPERTY(QColor smallBody MEMBER smallBody)
    Q_PROPERTY(QColor label MEMBER label)

public:
    QColor title;
    QColor smallTitle;
    QColor body;
    QColor smallBody;
    QColor label;

    bool operator==(const TextColours &) const = default;
};

// The program's own two colours, which a shop theme does not repaint: the side rail, the help's
// banner and the newcomer's card wear them in every theme.
struct BrandStyle
{
    Q_GADGET
    QML_VALUE_TYPE(brandStyle)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor secondary MEMBER secondary)

public:
    QColor primary;
    QColor secondary;

    bool operator==(const BrandStyle &) const = default;
};

// A wash from one colour to another, left to right.
struct GradientStyle
{
    Q_GADGET
    QML_VALUE_TYPE(gradientStyle)
    Q_PROPERTY(QColor start MEMBER start)
    Q_PROPERTY(QColor end MEMBER end)

public:
    QColor start;
    QColor end;

    bool operator==(const GradientStyle &) const = default;
};

// The accent a mascot speaks with in each mood.
struct MascotColours
{
    Q_GADGET
    QML_VALUE_TYPE(mascotColours)
    Q_PROPERTY(QColor greeting MEMBER greeting)
    Q_PROPERTY(QColor neutral MEMBER neutral)
    Q_PROPERTY(QColor joy MEMBER joy)
    Q_PROPERTY(QColor applause MEMBER applause)
    Q_PROPERTY(QColor support MEMBER support)

public:
    QColor greeting;
    QColor neutral;
    QColor joy;
    QColor applause;
    QColor support;

    bool operator==(const MascotColours &) const = default;
};

// The crisis screen's own look, the same in every theme: a calm night-blue page that sets it
// apart from everything else the program shows, so it is never taken for an ordinary screen.
struct CrisisColours
{
    Q_GADGET
    QML_VALUE_TYPE(crisisColours)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor emphasis MEMBER emphasis)
    Q_PROPERTY(QColor emergency MEMBER emergency)

public:
    QColor background;
    QColor foreground;
    // The tile the screen leads to first.
    QColor emphasis;
    // Calling the emergency services.
    QColor emergency;

    bool operator==(const CrisisColours &) const = default;
};

// One look the program can wear: its colour roles and how the shared controls use them.
struct VisualTheme
{
    Q_GADGET
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(QColor divider MEMBER divider)
    Q_PROPERTY(QColor icon MEMBER icon)
    Q_PROPERTY(TitleBarStyle titleBar MEMBER titleBar)
    Q_PROPERTY(CardStyle card MEMBER card)
    Q_PROPERTY(ButtonStyle filledButton MEMBER filledButton)
    Q_PROPERTY(ButtonStyle outlinedButton MEMBER outlinedButton)
    Q_PROPERTY(InputStyle input MEMBER input)
    Q_PROPERTY(BottomBarStyle bottomBar MEMBER bottomBar)
    Q_PROPERTY(ListRowStyle listRow MEMBER listRow)
    Q_PROPERTY(TextColours text MEMBER text)
    Q_PROPERTY(QColor success MEMBER success)
    Q_PROPERTY(QColor warning MEMBER warning)
    Q_PROPERTY(QColor onAccent MEMBER onAccent)
    Q_PROPERTY(BrandStyle brand MEMBER brand)
    Q_PROPERTY(GradientStyle welcome MEMBER welcome)
    Q_PROPERTY(GradientStyle banner MEMBER banner)
    Q_PROPERTY(MascotColours mascot MEMBER mascot)
    Q_PROPERTY(CrisisColours crisis MEMBER crisis)

public:
    bool dark = false;
    ColourScheme scheme;
    QColor pageBackground;
    QColor divider;
    QColor icon;
    TitleBarStyle titleBar;
    CardStyle card;
    ButtonStyle filledButton;
    ButtonStyle outlinedButton;
    InputStyle input;
    BottomBarStyle bottomBar;
    ListRowStyle listRow;
    TextColours text;
    // Something done or up to date.
    QColor success;
    // Something that holds the user back for now: maintenance, no network, an update waiting.
    QColor warning;
    // Text and icons on a saturated fill: the help's banner, a message bar.
    QColor onAccent;
    BrandStyle brand;
    // The newcomer's card under the sign-in form.
    GradientStyle welcome;
    // The brand's coral to sage under white text: both deepened towards ink, since the plain
    // pair and the brown between them stay below a readable contrast for running text.
    GradientStyle banner;
    MascotColours mascot;
    CrisisColours crisis;
};
