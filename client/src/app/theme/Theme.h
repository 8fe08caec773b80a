#pragma once

#include "app/theme/VisualTheme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The active theme as QML sees it: it follows ThemeProvider, and every screen binds its
// colours here so that a change of theme repaints the whole program.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)

    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)

    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor borderSubtle READ borderSubtle NOTIFY changed)
    Q_PROPERTY(QColor cardSurface READ cardSurface NOTIFY changed)
    Q_PROPERTY(QColor tileSurface READ tileSurface NOTIFY changed)

    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor icon READ icon NOTIFY changed)
    Q_PROPERTY(TitleBarStyle titleBar READ titleBar NOTIFY changed)
    // Video is shown on black in every theme, and so is the bar of a lesson with a video.
    Q_PROPERTY(TitleBarStyle video READ video CONSTANT)
    Q_PROPERTY(CardStyle card READ card NOTIFY changed)
    Q_PROPERTY(ButtonStyle filledButton READ filledButton NOTIFY changed)
    Q_PROPERTY(ButtonStyle outlinedButton READ outlinedButton NOTIFY changed)
    Q_PROPERTY(InputStyle input READ input NOTIFY changed)
    Q_PROPERTY(BottomBarStyle bottomBar READ bottomBar NOTIFY changed)
    Q_PROPERTY(ListRowStyle listRow READ listRow NOTIFY changed)
    Q_PROPERTY(TextColours text READ text NOTIFY changed)

    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(BrandStyle brand READ brand NOTIFY changed)
    Q_PROPERTY(GradientStyle welcome READ welcome NOTIFY changed)
    Q_PROPERTY(GradientStyle banner READ banner NOTIFY changed)
    Q_PROPERTY(MascotColours mascot READ mascot NOTIFY changed)
    Q_PROPERTY(CrisisColours crisis READ crisis NOTIFY changed)

public:
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    // Starts working out this theme on another thread; the first screen takes it when it asks
    // for the theme. Its tonal palettes cost more than anything else the program computes before
    // its first frame, and Qt Quick's own start-up leaves a core free meanwhile.
    static void prepare(const QString &activeTheme);

    const VisualTheme &current() const { return m_theme; }

    bool isDark() const;

    QColor primary() const { return m_theme.scheme.primary; }
    QColor onPrimary() const { return m_theme.scheme.onPrimary; }
    QColor primaryContainer() const { return m_theme.scheme.primaryContainer; }
    QColor onPrimaryContainer() const { return m_theme.scheme.onPrimaryContainer; }
    QColor secondary() const { return m_theme.scheme.secondary; }
    QColor onSecondary() const { return m_theme.scheme.onSecondary; }
    QColor secondaryContainer() const { return m_theme.scheme.secondaryContainer; }
    QColor onSecondaryContainer() const { return m_theme.scheme.onSecondaryContainer; }
    QColor tertiary() const { return m_theme.scheme.tertiary; }
    QColor error() const { return m_theme.scheme.error; }
    QColor onError() const { return m_theme.scheme.onError; }
    QColor errorContainer() const { return m_theme.scheme.errorContainer; }
    QColor onErrorContainer() const { return m_theme.scheme.onErrorContainer; }
    QColor surface() const { return m_theme.scheme.surface; }
    QColor onSurface() const { return m_theme.scheme.onSurface; }
    QColor outline() const { return m_theme.scheme.outline; }
    QColor shadow() const { return m_theme.scheme.shadow; }
    QColor scrim() const { return m_theme.scheme.scrim; }

    QColor onSurfaceVariant() const;
    QColor borderSubtle() const;
    QColor cardSurface() const;
    QColor tileSurface() const;

    QColor pageBackground() const { return m_theme.pageBackground; }
    QColor divider() const { return m_theme.divider; }
    QColor icon() const { return m_theme.icon; }
    TitleBarStyle titleBar() const { return m_theme.titleBar; }
    static TitleBarStyle video() { return {Qt::black, Qt::white}; }
    CardStyle card() const { return m_theme.card; }
    ButtonStyle filledButton() const { return m_theme.filledButton; }
    ButtonStyle outlinedButton() const { return m_theme.outlinedButton; }
    InputStyle input() const { return m_theme.input; }
    BottomBarStyle bottomBar() const { return m_theme.bottomBar; }
    ListRowStyle listRow() const { return m_theme.listRow; }
    TextColours text() const { return m_theme.text; }

    QColor success() const { return m_theme.success; }
    QColor warning() const { return m_theme.warning; }
    QColor onAccent() const { return m_theme.onAccent; }
    BrandStyle brand() const { return m_theme.brand; }
    GradientStyle welcome() const { return m_theme.welcome; }
    GradientStyle banner() const { return m_theme.banner; }
    MascotColours mascot() const { return m_theme.mascot; }
    CrisisColours crisis() const { return m_theme.crisis; }

    // A role seen through: hovers, veils and tinted grounds are a role at a lower opacity.
    Q_INVOKABLE static QColor alpha(const QColor &colour, qreal opacity);
    // The accent of the course theme at that place in the list: the program's colours in turn,
    // the same in every palette so that a theme keeps its colour when the palette changes.
    Q_INVOKABLE static QColor courseAccent(int position);

Q_SIGNALS:
    void changed();

private:
    explicit Theme(QObject *parent = nullptr);
    void follow();

    VisualTheme m_theme;
};
