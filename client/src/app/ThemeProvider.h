#pragma once

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The program's theme state: which palette is chosen and which ones have been earned.
// Every change lands in memory and notifies at once; the settings write is not awaited.
class ThemeProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
    Q_PROPERTY(bool darkThemeUnlocked READ darkThemeUnlocked NOTIFY changed)
    Q_PROPERTY(bool redThemeUnlocked READ redThemeUnlocked NOTIFY changed)
    Q_PROPERTY(bool redThemeActive READ redThemeActive NOTIFY changed)
    Q_PROPERTY(QString shopThemeId READ shopThemeId NOTIFY changed)
    Q_PROPERTY(QString activeTheme READ activeTheme NOTIFY changed)

public:
    enum class Mode { Light, Dark };

    static ThemeProvider *instance();
    static ThemeProvider *create(QQmlEngine *, QJSEngine *);

    // Takes the theme choices from the settings store.
    void init();

    Mode themeMode() const { return m_mode; }
    bool darkMode() const { return m_mode == Mode::Dark; }
    bool darkThemeUnlocked() const { return m_darkThemeUnlocked; }
    bool redThemeUnlocked() const { return m_redThemeUnlocked; }
    bool redThemeActive() const { return m_redThemeActive; }
    QString shopThemeId() const { return m_shopThemeId; }

    // The id of the palette to apply: a shop theme id, "dark_theme", "red" or "default".
    QString activeTheme() const;

    Q_INVOKABLE void setDarkThemeUnlocked(bool unlocked);
    Q_INVOKABLE void setRedThemeUnlocked();
    void setPurchasedThemes(const QSet<QString> &itemIds);
    Q_INVOKABLE void applyShopTheme(const QString &themeId);

    // Shop theme ids the palettes know.
    static const QStringList &shopThemeIds();

Q_SIGNALS:
    void changed();

private:
    explicit ThemeProvider(QObject *parent = nullptr);

    Mode m_mode = Mode::Light;
    bool m_darkThemeUnlocked = false;
    bool m_redThemeUnlocked = false;
    bool m_redThemeActive = false;
    QString m_shopThemeId;
};
