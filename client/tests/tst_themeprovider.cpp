/*
 * Checks how ThemeProvider derives its active theme and flags from stored settings, and how its
 * setters change and persist them. init() and cleanup() give each test function its own
 * TestInstallation. startWith() writes the stored keys through AppSettings and then calls init()
 * on the shared ThemeProvider instance, so that instance reads the settings again. Each test then
 * queries the provider and reads AppSettings directly to see what was persisted.
 */
#include "TestInstallation.h"
#include "app/ThemeProvider.h"
#include "storage/AppSettings.h"

#include <QSignalSpy>
#include <QTest>

// Stored theme state, as "key=value" pairs; "-" leaves a key absent.
using StoredState = QMap<QString, QString>;
// Registered so that a StoredState map can serve as a QTest data column.
Q_DECLARE_METATYPE(StoredState)

class ThemeProviderTest : public QObject
{
    Q_OBJECT

private:
    // Created in init() and reset in cleanup(), so each test function has its own installation.
    std::unique_ptr<TestInstallation> m_installation;

    // shop_theme_id is stored as text and every other key as a bool, which is true only for the
    // exact string "true". The stored state must be written before init(), because the same
    // singleton carries over between tests.
    ThemeProvider &startWith(const StoredState &stored)
    {
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (it.key() == QLatin1String("shop_theme_id"))
                AppSettings::setText(it.key(), it.value());
            else
                AppSettings::setBool(it.key(), it.value() == QLatin1String("true"));
        }
        auto &provider = *ThemeProvider::instance();
        provider.init();
        return provider;
    }

private Q_SLOTS:
    void init() { m_installation = std::make_unique<TestInstallation>(); }
    void cleanup() { m_installation.reset(); }

    void startState_data()
    {
        QTest::addColumn<StoredState>("stored");
        QTest::addColumn<QString>("activeTheme");
        QTest::addColumn<bool>("darkMode");
        QTest::addColumn<bool>("darkUnlocked");
        QTest::addColumn<bool>("redActive");

        // The rows show the order of precedence. A known shop id wins over red. The dark flag
        // counts only when dark is unlocked. Dark with its unlock beats red. An unknown shop id
        // falls back to default.
        QTest::newRow("empty store") << StoredState{} << "default" << false << false << false;
        // The dark shop theme alone brings dark mode and the unlock, even though the stored unlock
        // is false.
        QTest::newRow("shop dark without unlock")
            << StoredState{{"shop_theme_id", "dark_theme"}, {"dark_theme_unlocked", "false"}}
            << "dark_theme" << true << true << false;
        QTest::newRow("ocean beats red") << StoredState{{"shop_theme_id", "theme_ocean"},
                                                        {"red_theme_unlocked", "true"},
                                                        {"red_theme_active", "true"}}
                                         << "theme_ocean" << false << false << false;
        // red_theme_unlocked alone is enough to make red active.
        QTest::newRow("red active follows unlock")
            << StoredState{{"red_theme_unlocked", "true"}} << "red" << false << false << true;
        QTest::newRow("dark flag needs unlock")
            << StoredState{{"dark_theme", "true"}} << "default" << false << false << false;
        // Red stays reported as active while the dark theme is the one shown.
        QTest::newRow("dark flag and unlock beat red")
            << StoredState{{"dark_theme", "true"},
                           {"dark_theme_unlocked", "true"},
                           {"red_theme_unlocked", "true"}}
            << "dark_theme" << true << true << true;
        QTest::newRow("unknown shop theme")
            << StoredState{{"shop_theme_id", "theme_neon"}} << "default" << false << false << false;
    }

    void startState()
    {
        QFETCH(StoredState, stored);
        auto &provider = startWith(stored);
        // QTEST compares the value with the data column of the given name.
        QTEST(provider.activeTheme(), "activeTheme");
        QTEST(provider.darkMode(), "darkMode");
        QTEST(provider.darkThemeUnlocked(), "darkUnlocked");
        QTEST(provider.redThemeActive(), "redActive");
    }

    void lockingDarkFallsBackToLight()
    {
        auto &provider = startWith({{"dark_theme", "true"}, {"dark_theme_unlocked", "true"}});
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        provider.setDarkThemeUnlocked(false);
        // Turning off dark mode and the unlock together emits changed only once.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!provider.darkMode());
        // The fallback is true, so this check passes only if the key was stored as false.
        QCOMPARE(AppSettings::boolValue("dark_theme", true), false);
        QCOMPARE(AppSettings::boolValue("dark_theme_unlocked", true), false);
    }

    void lockingDarkAlsoClearsTheDarkShopTheme()
    {
        auto &provider = startWith({});
        provider.applyShopTheme("dark_theme");
        QCOMPARE(provider.activeTheme(), QStringLiteral("dark_theme"));
        provider.setDarkThemeUnlocked(false);
        QCOMPARE(provider.activeTheme(), QStringLiteral("default"));
        // With the fallback "x", the check passes only if the key reads back empty.
        QCOMPARE(AppSettings::text("shop_theme_id", "x"), QString());

        // A fresh init() reads the stored state, so this confirms that the cleared theme was
        // persisted.
        provider.init();
        QCOMPARE(provider.activeTheme(), QStringLiteral("default"));
    }

    void purchasedDarkThemeIsNotStored()
    {
        auto &provider = startWith({});
        // An unlock that comes from the purchased list is kept in memory and never written to the
        // settings.
        provider.setPurchasedThemes({"avatar_fox", "dark_theme"});
        QVERIFY(provider.darkThemeUnlocked());
        QVERIFY(!AppSettings::contains("dark_theme_unlocked"));
    }

    void clearingTheShopThemeSwitchesRedOff_data()
    {
        QTest::addColumn<QString>("themeId");
        // Both "default" and an empty id clear the shop theme.
        QTest::newRow("default") << "default";
        QTest::newRow("empty") << "";
    }

    void clearingTheShopThemeSwitchesRedOff()
    {
        QFETCH(QString, themeId);
        auto &provider
            = startWith({{"red_theme_unlocked", "true"}, {"shop_theme_id", "theme_forest"}});
        provider.applyShopTheme(themeId);
        QCOMPARE(provider.shopThemeId(), QString());
        QVERIFY(!provider.redThemeActive());
        QCOMPARE(provider.activeTheme(), QStringLiteral("default"));
        // The fallback is true, so red must have been stored as inactive.
        QCOMPARE(AppSettings::boolValue("red_theme_active", true), false);
    }

    void redUnlockActivatesAndPersists()
    {
        auto &provider = startWith({});
        // Unlocking red also makes it the active theme, and both flags are persisted.
        provider.setRedThemeUnlocked();
        QCOMPARE(provider.activeTheme(), QStringLiteral("red"));
        QVERIFY(AppSettings::boolValue("red_theme_unlocked"));
        QVERIFY(AppSettings::boolValue("red_theme_active"));
    }
};

QTEST_GUILESS_MAIN(ThemeProviderTest)
#include "tst_themeprovider.moc"
