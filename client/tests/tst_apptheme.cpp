/*
 * Tests the colour themes. AppTheme builds a VisualTheme for each theme (default, red, dark and
 * five accent themes), ShopThemes gives each id's shop label and preview colour, and ThemeProvider
 * picks the active theme that the Theme singleton exposes to QML. Value checks compare fixed
 * colours per theme, while everyThemeSetsEveryColour walks every QColor inside a VisualTheme by
 * reflection so that none is left invalid. The last two cases need a TestInstallation because the
 * provider works with AppSettings, and viewsInEveryTheme also loads the real QML window and shared
 * controls. ThemeProvider outlives each case, so a case that changes its theme must restore it.
 */
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/ThemeProvider.h"
#include "app/theme/AppTheme.h"
#include "app/theme/ShopThemes.h"
#include "app/theme/Theme.h"
#include "storage/AppSettings.h"

#include <QMetaProperty>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

// Registers the statically linked QML plugin so the engines created below can import the app's
// module.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

using ThemeMaker = std::function<VisualTheme()>;
// Lets a theme factory travel through a QTest data column; rows hold a function rather than a
// built theme, so each case builds its own fresh VisualTheme.
Q_DECLARE_METATYPE(ThemeMaker)

namespace {

// Expected colours shared by many rows. cardWhite is not pure white; it is the card colour of the
// default and accent themes, while red's card is 0xFFFFFFFF.
constexpr QRgb coral = 0xFFE07A5F;
constexpr QRgb sage = 0xFF81B29A;
constexpr QRgb cardWhite = 0xFFFFFEFE;

// The light themes the shop sells, each grown from its own accent colours.
const QStringList accentThemeIds{"theme_sunset", "theme_ocean", "theme_forest", "theme_lavender",
                                 "theme_midnight"};

// Every colour a theme holds, by its path ("input.focusedBorder"), read through the gadgets'
// properties so that a field added later is checked without touching this test.
void collectColours(const QMetaObject &type, const void *gadget, const QByteArray &prefix,
                    QMap<QByteArray, QColor> &out)
{
    // Starting at propertyOffset skips properties inherited from a base meta-object and reads only
    // this type's own.
    for (int i = type.propertyOffset(); i < type.propertyCount(); ++i) {
        const QMetaProperty property = type.property(i);
        const QVariant value = property.readOnGadget(gadget);
        const QByteArray path = prefix + property.name();
        // A colour is stored under its dotted path. Any other value whose type has a meta-object
        // is a nested gadget and is walked with the path plus '.' as its prefix, and anything
        // else, such as a number or a bool, is skipped. constData points into value, which lives
        // until the recursive call returns.
        if (value.metaType() == QMetaType::fromType<QColor>())
            out.insert(path, value.value<QColor>());
        else if (const QMetaObject *nested = value.metaType().metaObject())
            collectColours(*nested, value.constData(), path + '.', out);
    }
}

// Fills the data table for checks that must hold in all eight themes: the three built-in factories
// plus one lambda per accent id. Each lambda captures id by value, so every row keeps its own id
// after the loop moves on.
void addEveryTheme()
{
    QTest::addColumn<ThemeMaker>("make");
    QTest::newRow("default") << ThemeMaker(&AppTheme::theme);
    QTest::newRow("red") << ThemeMaker(&AppTheme::redTheme);
    QTest::newRow("dark") << ThemeMaker(&AppTheme::darkTheme);
    for (const QString &id : accentThemeIds)
        QTest::newRow(qPrintable(id)) << ThemeMaker([id] { return AppTheme::themeById(id); });
}

} // namespace

class AppThemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once, before any case creates a QML engine, so every control loads with the same style.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Maps an id to whether it is dark and to its primary, secondary and surface colours. Unknown
    // ids, the empty id and "red" all give the default theme, so the red theme is not reachable
    // through themeById. Sunset and dark keep the default coral primary while changing other
    // roles.
    void themeById_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("primary");
        QTest::addColumn<QRgb>("secondary");
        QTest::addColumn<QRgb>("surface");

        QTest::newRow("default") << "default" << false << coral << sage << QRgb(0xFFFFF8F0);
        QTest::newRow("unknown") << "theme_neon" << false << coral << sage << QRgb(0xFFFFF8F0);
        QTest::newRow("empty") << "" << false << coral << sage << QRgb(0xFFFFF8F0);
        QTest::newRow("red has no id") << "red" << false << coral << sage << QRgb(0xFFFFF8F0);
        QTest::newRow("dark") << "dark_theme" << true << coral << sage << QRgb(0xFF1A1A2E);
        QTest::newRow("sunset") << "theme_sunset" << false << coral << QRgb(0xFFF4A261)
                                << QRgb(0xFFFFF5EE);
        QTest::newRow("ocean") << "theme_ocean" << false << QRgb(0xFF3D8BFD) << QRgb(0xFF66D9E8)
                               << QRgb(0xFFF0F8FF);
        QTest::newRow("forest") << "theme_forest" << false << QRgb(0xFF588157) << QRgb(0xFFA3B18A)
                                << QRgb(0xFFF5F9F0);
        QTest::newRow("lavender") << "theme_lavender" << false << QRgb(0xFF9B72CF)
                                  << QRgb(0xFFCDB4DB) << QRgb(0xFFFAF5FF);
        QTest::newRow("midnight") << "theme_midnight" << false << QRgb(0xFF4A4E8C)
                                  << QRgb(0xFF7B83EB) << QRgb(0xFFF0F1FA);
    }

    void themeById()
    {
        QFETCH(QString, id);
        QFETCH(QRgb, primary);
        QFETCH(QRgb, surface);

        // In every row, dark included, pageBackground is expected to equal the scheme's surface
        // and the filled button to use primary.
        const VisualTheme theme = AppTheme::themeById(id);
        QTEST(AppTheme::isDark(theme), "dark");
        QCOMPARE(theme.scheme.primary, QColor(primary));
        // secondary is used once and so is compared straight from the row as a QRgb; primary and
        // surface are fetched because each is compared more than once.
        QTEST(theme.scheme.secondary.rgba(), "secondary");
        QCOMPARE(theme.scheme.surface, QColor(surface));
        QCOMPARE(theme.pageBackground, QColor(surface));
        // The bar and the main button wear the theme's own colour.
        QCOMPARE(theme.filledButton.background, QColor(primary));
        // The title bar text is white in every theme, the light ones included.
        QCOMPARE(theme.titleBar.foreground, QColor(Qt::white));
    }

    // The generated scheme is kept where a theme does not override it: the accent themes keep
    // their generated tertiary, the red theme too, and only the default one takes sand.
    void overridesLeaveTheGeneratedRolesAlone()
    {
        const VisualTheme ocean = AppTheme::themeById("theme_ocean");
        QCOMPARE(ocean.scheme.tertiary, QColor(0xFF705574));
        QCOMPARE(ocean.scheme.onPrimary, QColor(Qt::white));
        QCOMPARE(AppTheme::redTheme().scheme.tertiary, QColor(0xFF715B2E));
        QCOMPARE(AppTheme::theme().scheme.tertiary, QColor(0xFFF2CC8F));
    }

    // The program's own colours and its signals stay the same in every theme; the error red and
    // the newcomer's wash change between light and dark.
    void programRoles_data()
    {
        // Only the error colour and the welcome gradient vary per row; success, warning, onAccent
        // and the brand pair are checked in programRoles as constants.
        QTest::addColumn<ThemeMaker>("make");
        QTest::addColumn<QRgb>("error");
        QTest::addColumn<QRgb>("welcomeStart");
        QTest::addColumn<QRgb>("welcomeEnd");

        QTest::newRow("default") << ThemeMaker(&AppTheme::theme) << QRgb(0xFFC44536)
                                 << QRgb(0xFFE9F4EC) << QRgb(0xFFFBF4DF);
        QTest::newRow("red") << ThemeMaker(&AppTheme::redTheme) << QRgb(0xFFC44536)
                             << QRgb(0xFFE9F4EC) << QRgb(0xFFFBF4DF);
        QTest::newRow("ocean") << ThemeMaker([] { return AppTheme::themeById("theme_ocean"); })
                               << QRgb(0xFFC44536) << QRgb(0xFFE9F4EC) << QRgb(0xFFFBF4DF);
        // On a dark page the pale wash would glare; there the green and the sand only tint it.
        QTest::newRow("dark") << ThemeMaker(&AppTheme::darkTheme) << QRgb(0xFFCF6679)
                              << QRgb(0x2981B29A) << QRgb(0x1FF2CC8F);
    }

    void programRoles()
    {
        QFETCH(ThemeMaker, make);
        const VisualTheme theme = make();
        QTEST(theme.scheme.error.rgba(), "error");
        QTEST(theme.welcome.start.rgba(), "welcomeStart");
        QTEST(theme.welcome.end.rgba(), "welcomeEnd");
        QCOMPARE(theme.success, QColor(sage));
        QCOMPARE(theme.warning, QColor(0xFFF4A261));
        QCOMPARE(theme.onAccent, QColor(Qt::white));
        // The brand pair stays coral and sage even where the theme's own primary differs, as in
        // ocean.
        QCOMPARE(theme.brand.primary, QColor(coral));
        QCOMPARE(theme.brand.secondary, QColor(sage));
    }

    // A role seen through takes the opacity it is given, whatever it had.
    void alpha()
    {
        // alpha replaces only the alpha byte and leaves RGB untouched: 0.25 × 255 = 63.75 rounds
        // to 64 = 0x40; an input already at 0x80 is raised to 0xFF by 1; and 0 clears it.
        QCOMPARE(Theme::alpha(QColor(coral), 0.25).rgba(), QRgb(0x40E07A5F));
        QCOMPARE(Theme::alpha(QColor::fromRgba(0x80E07A5F), 1).rgba(), coral);
        QCOMPARE(Theme::alpha(QColor(coral), 0).rgba(), QRgb(0x00E07A5F));
    }

    // A colour left out would reach QML as an invalid colour and draw as black or nothing.
    void everyThemeSetsEveryColour_data() { addEveryTheme(); }

    void everyThemeSetsEveryColour()
    {
        QFETCH(ThemeMaker, make);
        const VisualTheme theme = make();
        QMap<QByteArray, QColor> colours;
        collectColours(VisualTheme::staticMetaObject, &theme, {}, colours);
        // Without this count the loop would pass on an empty map, for instance if the colour
        // properties were not exposed to the meta-object.
        QVERIFY(colours.size() > 20);
        // QVERIFY2 puts the failing colour's dotted path in the message.
        for (auto it = colours.cbegin(); it != colours.cend(); ++it)
            QVERIFY2(it.value().isValid(), it.key());
    }

    // In dark the card and the tile share one colour. The light themes all use the same tile, and
    // red differs from them only in its pure white card.
    void surfaces_data()
    {
        QTest::addColumn<QString>("activeTheme");
        QTest::addColumn<QRgb>("card");
        QTest::addColumn<QRgb>("tile");

        QTest::newRow("default") << "default" << cardWhite << QRgb(0xFFFAFAFA);
        QTest::newRow("red") << "red" << QRgb(0xFFFFFFFF) << QRgb(0xFFFAFAFA);
        QTest::newRow("dark") << "dark_theme" << QRgb(0xFF243048) << QRgb(0xFF243048);
        for (const QString &id : accentThemeIds)
            QTest::newRow(qPrintable(id)) << id << cardWhite << QRgb(0xFFFAFAFA);
    }

    void surfaces()
    {
        QFETCH(QString, activeTheme);
        // "red" needs its own branch because themeById maps that id to the default theme.
        const VisualTheme theme = activeTheme == QLatin1String("red")
            ? AppTheme::redTheme()
            : AppTheme::themeById(activeTheme);
        QTEST(AppTheme::cardSurface(theme).rgba(), "card");
        QTEST(AppTheme::tileSurface(theme).rgba(), "tile");
    }

    // Fields are cleared one at a time on a dark theme to expose each fallback chain. The card
    // surface goes from card.colour to the scheme's surfaceContainerHighest (0xFF243048) and then
    // to surface (0xFF1A1A2E), which the tile surface also falls back to. onSurfaceVariant and
    // borderSubtle fall back to fixed colours.
    void lookUpsFallBackWhereASchemeIsSilent()
    {
        VisualTheme theme = AppTheme::darkTheme();
        theme.card.colour = QColor();
        QCOMPARE(AppTheme::cardSurface(theme), QColor(0xFF243048));
        theme.scheme.surfaceContainerHighest = QColor();
        // The changes build on each other, so from here on both card and tile read the plain
        // surface.
        QCOMPARE(AppTheme::cardSurface(theme), QColor(0xFF1A1A2E));
        QCOMPARE(AppTheme::tileSurface(theme), QColor(0xFF1A1A2E));

        theme.scheme.onSurfaceVariant = QColor();
        QCOMPARE(AppTheme::onSurfaceVariant(theme), QColor(0xFFE8EAF0));
        theme.scheme.outlineVariant = QColor();
        QCOMPARE(AppTheme::borderSubtle(theme), QColor(Qt::white));
    }

    // Empty, default and unknown ids share the standard label and the coral preview. Sunset
    // previews coral as well, matching its primary, and dark previews its surface (0xFF1A1A2E)
    // rather than its coral primary; the other accents preview their primary.
    void shopThemes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("preview");

        QTest::newRow("empty") << ""
                               << "Стандартная" << coral;
        QTest::newRow("default") << "default"
                                 << "Стандартная" << coral;
        QTest::newRow("unknown") << "theme_neon"
                                 << "Стандартная" << coral;
        QTest::newRow("dark") << "dark_theme"
                              << "Тёмная" << QRgb(0xFF1A1A2E);
        QTest::newRow("sunset") << "theme_sunset"
                                << "Закатная" << coral;
        QTest::newRow("ocean") << "theme_ocean"
                               << "Морская" << QRgb(0xFF3D8BFD);
        QTest::newRow("forest") << "theme_forest"
                                << "Лесная" << QRgb(0xFF588157);
        QTest::newRow("lavender") << "theme_lavender"
                                  << "Лавандовая" << QRgb(0xFF9B72CF);
        QTest::newRow("midnight") << "theme_midnight"
                                  << "Полночная" << QRgb(0xFF4A4E8C);
    }

    void shopThemes()
    {
        QFETCH(QString, id);
        QTEST(ShopThemes::label(id), "label");
        QTEST(ShopThemes::previewColor(id).rgba(), "preview");
    }

    void providerKnowsTheShopsThemes()
    {
        // Dark comes first, then the accent themes in the order of accentThemeIds; neither default
        // nor red is in the list.
        QCOMPARE(ThemeProvider::shopThemeIds(), QStringList{"dark_theme"} + accentThemeIds);
    }

    void badgeTitles()
    {
        // value_or turns a missing title into an empty string, so a failure shows as a mismatch
        // rather than a read of an empty optional.
        QCOMPARE(AppTheme::badgeTitle("badge_cyber_hero").value_or(QString()),
                 QStringLiteral("Кибер-герой"));
        QCOMPARE(AppTheme::badgeTitle("badge_team").value_or(QString()),
                 QStringLiteral("Командный игрок"));
        // Unknown and empty badge ids give an empty optional.
        QVERIFY(!AppTheme::badgeTitle("badge_unknown"));
        QVERIFY(!AppTheme::badgeTitle(""));
    }

    void themeObjectFollowsTheProvider()
    {
        // A fresh settings store, so init starts from the default theme and the coral primary
        // checked below.
        TestInstallation installation;
        auto &provider = *ThemeProvider::instance();
        provider.init();
        // Prepared before the active theme changed, a theme is left unused.
        Theme::prepare(QStringLiteral("theme_ocean"));
        const Theme &theme = *Theme::instance();
        QCOMPARE(theme.property("primary").value<QColor>(), QColor(coral));

        // The spy confirms that one switch emits changed once, though many properties change
        // together.
        QSignalSpy changed(&theme, &Theme::changed);
        provider.applyShopTheme("theme_ocean");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(theme.property("primary").value<QColor>(), QColor(0xFF3D8BFD));
        QCOMPARE(theme.property("pageBackground").value<QColor>(), QColor(0xFFF0F8FF));

        provider.applyShopTheme("dark_theme");
        QVERIFY(theme.property("isDark").toBool());
        QCOMPARE(theme.property("tileSurface").value<QColor>(), QColor(0xFF243048));
        // text and mascot are gadget-valued properties, so the nested colours are reached by
        // converting the QVariant to the gadget type.
        QCOMPARE(theme.property("text").value<TextColours>().title, QColor(0xFFF2F4FA));
        QCOMPARE(theme.property("error").value<QColor>(), QColor(0xFFCF6679));
        QCOMPARE(theme.property("mascot").value<MascotColours>().neutral, QColor(0xFFB4B8C8));

        // Unlocking red while default is active switches to the red theme at once (0xFFE53935
        // primary and a pure white card, as in surfaces_data). Choosing default again afterwards
        // returns to coral.
        provider.applyShopTheme("default");
        provider.setRedThemeUnlocked();
        QCOMPARE(theme.property("primary").value<QColor>(), QColor(0xFFE53935));
        QCOMPARE(theme.property("cardSurface").value<QColor>(), QColor(Qt::white));

        provider.applyShopTheme("default");
        QVERIFY(!theme.property("isDark").toBool());
        QCOMPARE(theme.property("primary").value<QColor>(), QColor(coral));
    }

    // The root window and every shared control load without a QML warning in each theme.
    void viewsInEveryTheme_data()
    {
        // The stored shop id and the red-unlocked flag are written to AppSettings before init;
        // activeTheme is the theme the provider should then pick. An empty shop id with red
        // unlocked gives red.
        QTest::addColumn<QString>("shopThemeId");
        QTest::addColumn<bool>("redEarned");
        QTest::addColumn<QString>("activeTheme");

        QTest::newRow("default") << "" << false << "default";
        QTest::newRow("red") << "" << true << "red";
        QTest::newRow("dark") << "dark_theme" << false << "dark_theme";
        QTest::newRow("ocean") << "theme_ocean" << false << "theme_ocean";
    }

    void viewsInEveryTheme()
    {
        QFETCH(QString, shopThemeId);
        QFETCH(bool, redEarned);
        // Set before anything loads, so any warning raised during the load fails this case.
        TestWarnings::failOnAny();

        TestInstallation installation;
        auto &provider = *ThemeProvider::instance();
        AppSettings::setText(QStringLiteral("shop_theme_id"), shopThemeId);
        AppSettings::setBool(QStringLiteral("red_theme_unlocked"), redEarned);
        provider.init();
        // The provider outlives the installation; the next case must not start in this theme.
        const auto forget = qScopeGuard([&provider] { provider.applyShopTheme(QString()); });
        QTEST(provider.activeTheme(), "activeTheme");

        QQmlApplicationEngine engine;
        // Lets the app's QML module, and the gallery's import of it, resolve from the compiled-in
        // resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties must be set before load, as they apply when the root object is
        // created.
        engine.setInitialProperties(
            {{QStringLiteral("initialRoute"), QStringLiteral("MaintenanceScreen")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        // Exactly one root object means Main.qml loaded; first() below relies on it.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        // QTRY_ polls, because the window colour may follow the theme only after bindings settle.
        QTRY_COMPARE(window->color(), Theme::instance()->pageBackground());

        QQmlComponent gallery(&engine);
        // Each shared control is built in its plain form and in its disabled or busy form, and
        // ThemeChip both selected and not, so that a warning from any of them fails under the
        // active theme.
        gallery.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Tivola
            Column {
                AppTitleBar { width: 360; title: "Заголовок"; backVisible: true }
                AppCard { Label { text: "Карточка" } }
                AppButton { text: "Сохранить"; iconName: "check" }
                AppButton { text: "Сохранить"; busy: true; enabled: false }
                AppOutlinedButton { text: "Отмена" }
                AppOutlinedButton { text: "Отмена"; enabled: false }
                AppTextField { label: "Почта"; iconName: "mail"; placeholderText: "name@example.ru" }
                ThemeChip { themeId: "theme_ocean"; selected: true }
                ThemeChip { themeId: "dark_theme" }
            }
        )",
                        QUrl(QStringLiteral("qrc:/gallery.qml")));
        // create returns null on error, and errorString then names the cause; the unique_ptr
        // deletes the tree at the end of the case.
        const std::unique_ptr<QObject> controls(gallery.create());
        QVERIFY2(controls, qPrintable(gallery.errorString()));
    }
};

QTEST_MAIN(AppThemeTest)
#include "tst_apptheme.moc"
