/*
 * Qt Test suite that builds the app's QML screens and widgets and checks what they show, by
 * collecting visible texts, finding named items and comparing colours and positions. Before each
 * test, init makes a fresh TestInstallation and QQmlEngine, and cleanup releases them in reverse
 * order, so anything made through create() lives only for one test. Tests that need the whole
 * shell instead load Main.qml into their own QQmlApplicationEngine, or call RootWindow::open, and
 * then drive the shared Navigator with push, replace and Escape. Process-wide state such as the
 * shop theme and the video factory timing is changed inside a test and restored by a scope guard,
 * so the next case starts from the defaults. Each data-driven test pairs a _data function with its
 * test method, with one row per variant.
 */
#include "FakeMedia.h"
#include "QuickItems.h"
#include "RootWindow.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/ThemeProvider.h"
#include "app/theme/Theme.h"
#include "config/BuildInfo.h"
#include "config/DeploymentInfo.h"
#include "screens/auth/LoginScreenModel.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "services/player/LessonVideoControllerFactory.h"
#include "utils/Typography.h"
#include "widgets/crisis/SafetySupportScreenModel.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links in the statically built QML module's plugin, so that "import Tivola" and the module's qrc
// files resolve inside this test binary.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

// Loads each screen offscreen; any QML warning fails the test.
class ViewsTest : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and reset in cleanup only after m_engine, so the engine and the objects it
    // made are gone before the installation is.
    std::unique_ptr<TestInstallation> m_installation;
    // A new engine for every test, so that objects made by create() in one case cannot be reached
    // from the next.
    std::unique_ptr<QQmlEngine> m_engine;

    // Resolves a route name to its screen's QML file through Navigator, for example "LoginScreen"
    // to that screen's URL, and then builds it like the URL overload.
    std::unique_ptr<QQuickItem> create(const QString &route, const QVariantMap &properties)
    {
        return create(Navigator::instance()->screenUrl(route), properties);
    }

    // Properties are applied at creation rather than set afterwards, so required properties are in
    // place before Component.onCompleted runs. On a load error the errors are logged with qWarning
    // and an empty pointer is returned, which every caller checks with QVERIFY.
    std::unique_ptr<QQuickItem> create(const QUrl &file, const QVariantMap &properties)
    {
        QQmlComponent component(m_engine.get(), file);
        // A component may finish loading asynchronously, so this waits up to five seconds for it
        // to leave Loading. A timeout only logs a warning, and creation from a component that is
        // not ready then yields null.
        if (!QTest::qWaitFor([&component] { return !component.isLoading(); }, 5000))
            qWarning() << "component still loading";
        if (component.isError()) {
            qWarning() << component.errors();
            return {};
        }
        // The caller owns objects made by createWithInitialProperties; the unique_ptr holds that
        // ownership until it is passed on to the returned item pointer.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

private Q_SLOTS:
    // Runs once before any engine exists, because Qt Quick Controls pick the style when they are
    // first imported and ignore later changes.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        // Armed before the installation and engine are built, so warnings raised while they are
        // set up are covered too.
        TestWarnings::failOnAny();
        m_installation = std::make_unique<TestInstallation>();
        m_engine = std::make_unique<QQmlEngine>();
        // Modules compiled into the binary's resources live under qrc:/qt/qml; the inline QML in
        // pullToRefresh imports the app module through this path.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        // Checked again after the test body, and then teardown runs in the reverse order of init:
        // engine first, installation second.
        TestWarnings::failOnAny();
        m_engine.reset();
        m_installation.reset();
    }

    // Uses the full window from Main.qml rather than create(), because the title, the route stack
    // and Escape handling belong to the shell and not to any single screen.
    void rootWindowShowsTheSplash()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The first route is set before load(), so the shell starts on the splash instead of
        // switching to it after the root object exists.
        engine.setInitialProperties(
            {{QStringLiteral("initialRoute"), QStringLiteral("PartnerSplashScreen")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QCOMPARE(window->title(), QStringLiteral("Тивола"));
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("PartnerSplashScreen"));
        // Polled with QTRY_VERIFY, which retries up to its default timeout, because the splash
        // text need not be visible the moment load() returns.
        QTRY_VERIFY(QuickItems::visibleTexts(window->contentItem())
                        .contains(QStringLiteral("Проект «Тивола»")));

        // A route whose screen is not built yet says so under its Russian title, never under
        // the name the program knows it by; a page of its own leads back, and so does Esc.
        Navigator::instance()->push(QStringLiteral("MoodDiaryScreen"));
        QTRY_VERIFY(QuickItems::visibleTexts(window->contentItem())
                        .contains(QStringLiteral("Раздел скоро появится")));
        // A snapshot taken once the placeholder is up: the bar must show the route's human title
        // ("Дневник"), and the raw route name must appear in no visible text.
        const QStringList texts = QuickItems::visibleTexts(window->contentItem());
        QVERIFY(texts.contains(QStringLiteral("Дневник")));
        QVERIFY(!texts.contains(QStringLiteral("MoodDiaryScreen")));
        // Key clicks go to the focused window, so the test waits for activation; otherwise Escape
        // could be lost and the route check below would fail.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        // One Escape pops exactly one level, from the placeholder back to the splash.
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("PartnerSplashScreen"));
        // The last route stays, Esc or not.
        QTest::keyClick(window, Qt::Key_Escape);
        // With a single route left, a second Escape keeps the depth at 1, and a direct pop() also
        // refuses and returns false.
        QCOMPARE(Navigator::instance()->depth(), 1);
        QVERIFY(!Navigator::instance()->pop());
    }

    // The window draws the splash before Qt Quick Controls exist; after the first frame the
    // shell's route stack takes the very same splash over, and drops it once it is left.
    void splashMovesIntoTheShellAfterTheFirstFrame()
    {
        // A separate engine from the previous test, so the splash item followed here is a fresh
        // one.
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(
            {{QStringLiteral("initialRoute"), QStringLiteral("PartnerSplashScreen")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        // Held in a QPointer so the test can later see the item being deleted: the pointer turns
        // null once the shell destroys the splash.
        const QPointer<QQuickItem> caption
            = QuickItems::itemNamed(window->contentItem(), QStringLiteral("PartnerSplashCaption"));
        QVERIFY(caption);
        // Right after load only the bare splash exists; the "routes" container is not there yet.
        QVERIFY(!QuickItems::itemNamed(window->contentItem(), QStringLiteral("routes")));

        QQuickItem *routes = nullptr;
        // The assignment inside QTRY_VERIFY keeps the item that was found for the checks below,
        // while polling until the route stack has been built.
        QTRY_VERIFY(
            (routes = QuickItems::itemNamed(window->contentItem(), QStringLiteral("routes"))));
        // The QPointer is still non-null, so the stack adopted the same caption item rather than
        // making a new splash.
        QVERIFY(caption);
        QVERIFY(routes->isAncestorOf(caption));
        QVERIFY(caption->isVisible());

        // Pushing a route hides the splash underneath without destroying it; Escape pops back and
        // the same item becomes visible again.
        Navigator::instance()->push(QStringLiteral("AboutProjectScreen"));
        QTRY_VERIFY(!caption->isVisible());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(caption && caption->isVisible());

        // Replacing the current route removes the splash from the stack, so its item is deleted
        // and the QPointer becomes null.
        Navigator::instance()->replace(QStringLiteral("LoginScreen"));
        QTRY_VERIFY(!caption);
    }

    // Popups take their colours from the window, not from whatever opens them: in the dark
    // theme a dialog's text is the theme's, also in a popup on the window's overlay.
    void popupsTakeTheThemeFromTheWindow()
    {
        // The theme is process-wide and is applied before the window is built, so the window
        // starts out in the dark palette.
        auto &provider = *ThemeProvider::instance();
        provider.applyShopTheme(QStringLiteral("dark_theme"));
        // Undoes the theme on every exit from the test, including early returns from a failing
        // QVERIFY.
        const auto forget = qScopeGuard([&provider] { provider.applyShopTheme(QString()); });
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(
            {{QStringLiteral("initialRoute"), QStringLiteral("MoodDiaryScreen")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        // An inline Popup that reparents itself to the window's overlay once it is complete, so
        // its Label sits outside any screen and can get its colours only through the window.
        QQmlComponent popup(&engine);
        popup.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Popup {
                Component.onCompleted: parent = Overlay.overlay
                Label { objectName: "popupText"; text: "Текст" }
            }
        )",
                      QUrl(QStringLiteral("qrc:/popup.qml")));
        // The parent is given at creation so the popup already has a window when onCompleted reads
        // Overlay.overlay, which is resolved through that window.
        const std::unique_ptr<QObject> shown(popup.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}}));
        QVERIFY2(shown, qPrintable(popup.errorString()));
        // open() is called through the meta-object; invokeMethod returns false if the popup has no
        // such invokable, and the test then fails here.
        QVERIFY(QMetaObject::invokeMethod(shown.get(), "open"));
        auto *text = shown->findChild<QQuickItem *>(QStringLiteral("popupText"));
        QVERIFY(text);
        // Polled because the colour may settle only after the popup opens; the expected value is
        // the body text colour of the dark theme applied above.
        QTRY_COMPARE(text->property("color").value<QColor>(), Theme::instance()->text().body);
    }

    void maintenanceScreen()
    {
        // The status is handed to the screen as a QVariant of the C++ type; for this record the
        // screen must show its title, the default maintenance message and a button to check again.
        AppStatusInfo status = AppStatusInfo::unreachableRecord();
        const auto screen = create(QStringLiteral("MaintenanceScreen"),
                                   {{"status", QVariant::fromValue(status)}});
        QVERIFY(screen);
        const QStringList texts = QuickItems::visibleTexts(screen.get());
        QVERIFY(texts.contains(QStringLiteral("Обновление приложения")));
        QVERIFY(texts.contains(AppStatusInfo::defaultMaintenanceMessage));
        QVERIFY(texts.contains(QStringLiteral("Проверить снова")));
    }

    void forceUpdateScreenListsFiveChanges()
    {
        AppStatusInfo status;
        status.updateRequired = true;
        status.latestVersion = QStringLiteral("2.0");
        // Eight changelog entries are given, but the screen lists only five, each prefixed with a
        // bullet: "• 5" must be shown and "• 6" must not.
        status.changelog = {"1", "2", "3", "4", "5", "6", "7", "8"};
        const auto screen = create(QStringLiteral("ForceUpdateScreen"),
                                   {{"status", QVariant::fromValue(status)}});
        QVERIFY(screen);
        const QStringList texts = QuickItems::visibleTexts(screen.get());
        // latestVersion from the status is placed into the update message, so "2.0" appears inside
        // this sentence.
        QVERIFY(texts.contains(QStringLiteral(
            "Вышла версия 2.0. Обновление обязательно — так все функции работают стабильно.")));
        QVERIFY(texts.contains(QStringLiteral("• 5")));
        QVERIFY(!texts.contains(QStringLiteral("• 6")));
        QVERIFY(texts.contains(QStringLiteral("Скачать для Windows")));
    }

    void loginScreen()
    {
        // The email property prefills the field; that address is among the texts expected below.
        const auto screen = create(QStringLiteral("LoginScreen"), {{"email", "anna@mail.ru"}});
        QVERIFY(screen);
        const QStringList texts = QuickItems::visibleTexts(screen.get());
        // Each text is checked on its own with QVERIFY2, so a failure names the text that is
        // missing; the literals are UTF-8 and are converted with fromUtf8.
        for (const char *text : {"Тивола", "Безопасный интернет для подростков и родителей", "Вход",
                                 "Только почта с доменом .ru, доступ из России", "Email", "Пароль",
                                 "anna@mail.ru", "Забыли пароль?", "Войти", "Впервые здесь?",
                                 "Создайте аккаунт за минуту — подросток или родитель.",
                                 "Продолжить незавершённую регистрацию", "Зарегистрироваться"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

        // The form's model is a QObject child of the screen and is found by its type rather than
        // by name.
        auto *login = screen->findChild<LoginScreenModel *>();
        QVERIFY(login);
        login->login(); // no password yet
        // Calling login() with no password shows the validation message right away, so this check
        // does not poll.
        QVERIFY(QuickItems::visibleTexts(screen.get()).contains(QStringLiteral("Введите пароль")));
    }

    // Screens drawn before there were themes: in each theme the login form and the partners'
    // logos take the theme's look, and none of them warns.
    void screensFollowTheTheme_data()
    {
        QTest::addColumn<QString>("shopThemeId");
        // Whether every partner logo file must be the _dark variant in this theme.
        QTest::addColumn<bool>("darkLogos");

        QTest::newRow("default") << "default" << false;
        QTest::newRow("dark") << "dark_theme" << true;
        // Only the dark row expects dark logos; the ocean theme, although not the default, keeps
        // the light ones.
        QTest::newRow("ocean") << "theme_ocean" << false;
    }

    void screensFollowTheTheme()
    {
        QFETCH(QString, shopThemeId);
        QFETCH(bool, darkLogos);
        auto &provider = *ThemeProvider::instance();
        provider.applyShopTheme(shopThemeId);
        // The provider outlives the installation; the next case must not start in this theme.
        const auto forget = qScopeGuard([&provider] { provider.applyShopTheme(QString()); });
        // Read after applyShopTheme, so the expected colours below are the ones of this row's
        // theme.
        const Theme &theme = *Theme::instance();

        const auto login = create(QStringLiteral("LoginScreen"), {});
        QVERIFY(login);
        // The page's background property holds an item pointer; its colour must equal the theme's
        // page background.
        auto *page = qvariant_cast<QQuickItem *>(login->property("background"));
        QCOMPARE(page->property("color").value<QColor>(), theme.pageBackground());
        auto *field = login->findChild<QQuickItem *>(QStringLiteral("loginEmailField"));
        QVERIFY(field);
        // Both the field's box fill and its text colour are checked, because a field could follow
        // the theme in one and not in the other.
        auto *box = qvariant_cast<QQuickItem *>(field->property("background"));
        QCOMPARE(box->property("color").value<QColor>(), theme.input().fill);
        QCOMPARE(field->property("color").value<QColor>(), theme.text().body);

        // Created straight from its file, since the logos are a widget and not a route Navigator
        // knows.
        const auto logos
            = create(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/PartnerLogos.qml")), {});
        QVERIFY(logos);
        QList<QQuickItem *> images = logos->findChildren<QQuickItem *>();
        // Keeps only items whose source URL path contains /partners/; other children have no such
        // source and are dropped.
        images.removeIf([](QQuickItem *item) {
            return !item->property("source").toUrl().path().contains("/partners/");
        });
        // Exactly four partner images are expected, so a logo missing or added for one theme fails
        // the row.
        QCOMPARE(images.size(), 4);
        for (QQuickItem *image : std::as_const(images)) {
            const QString file = image->property("source").toUrl().fileName();
            // In the dark row every file name must end in _dark.png, and in the other rows none
            // may; the file name is printed on failure.
            QVERIFY2(file.endsWith(QLatin1String("_dark.png")) == darkLogos, qPrintable(file));
            // Image.Ready: the file is in the module.
            QTRY_COMPARE(image->property("status").toInt(), 1);
        }
    }

    void aboutAndHelpScreens_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("teen") << "teen";
        QTest::newRow("parent") << "parent";
    }

    void aboutAndHelpScreens()
    {
        QFETCH(QString, role);
        // Set before the screens are built, because the help screen's sections depend on the role.
        AuthService::setCurrentUser({{"id", 5}, {"role", role}}, false);

        const auto about = create(QStringLiteral("AboutProjectScreen"), {});
        QVERIFY(about);
        QStringList texts = QuickItems::visibleTexts(about.get());
        QVERIFY(texts.contains(QStringLiteral("О проекте")));
        QVERIFY(texts.contains(QStringLiteral("Проект «Тивола»")));
        QVERIFY(texts.contains(DeploymentInfo::fundingText()));
        QVERIFY(texts.contains(QStringLiteral("Контакт: ") + DeploymentInfo::contactEmail()));
        QVERIFY(texts.contains(QStringLiteral("Возрастная маркировка: 6+")));

        const auto help = create(QStringLiteral("AppHelpScreen"), {});
        QVERIFY(help);
        texts = QuickItems::visibleTexts(help.get());
        QVERIFY(texts.contains(QStringLiteral("Справка по приложению")));
        QVERIFY(texts.contains(QStringLiteral("Безопасность")));
        // Comparing presence with the role checks both ways: the diary section shows only for a
        // teen and the forum section only for a parent.
        QCOMPARE(texts.contains(QStringLiteral("Дневник")), role == QLatin1String("teen"));
        QCOMPARE(texts.contains(QStringLiteral("Вопросы — Форум")),
                 role == QLatin1String("parent"));
    }

    // Both variants of the crisis screen speak through the user's own mascot and show all of
    // their tiles with nothing from the network; the consultation screen shows what the build
    // configured.
    void crisisAndConsultationScreens_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QString>("mascot");

        // The teen emergency row expects every emergency tile and the mascot file lumo.png.
        QTest::newRow("teen, emergency") << "teen" << QVariantMap{{"crisis", true}}
                                         << QStringList{"Запись к психологу",
                                                        "Телефон, филиалы, портал",
                                                        "Запись к медиатору",
                                                        "Позвонить 8-800-2000-122",
                                                        "Детский телефон доверия",
                                                        "Позвонить 112",
                                                        "Единая служба экстренного реагирования"}
                                         << "lumo.png";
        // In the parent row the helpline comes from the payload and must appear as a call tile
        // with that same number, next to the breathing practice tile and 112.
        QTest::newRow("parent, calm")
            << "parent" << QVariantMap{{"safety", true}, {"helpline", "8-800-100-00-00"}}
            << QStringList{"Открыть дыхательную практику", "Позвонить 8-800-100-00-00",
                           "Позвонить 112"}
            << "vela.png";
    }

    void crisisAndConsultationScreens()
    {
        QFETCH(QString, role);
        QFETCH(QVariantMap, payload);
        QFETCH(QStringList, tiles);
        QFETCH(QString, mascot);
        // The role is set before creation, because the mascot image shown depends on it.
        AuthService::setCurrentUser({{"id", 5}, {"role", role}}, false);

        const auto crisis = create(QStringLiteral("SafetySupportScreen"), {{"payload", payload}});
        QVERIFY(crisis);
        const QStringList texts = QuickItems::visibleTexts(crisis.get());
        for (const QString &tile : std::as_const(tiles))
            QVERIFY2(texts.contains(tile), qPrintable(tile));
        // The visible message must equal the model's supportMessage after keepDashesAttached, so
        // the two strings match character for character.
        QVERIFY(texts.contains(
            Typography::keepDashesAttached(SafetySupportScreenModel::supportMessage)));
        // The circle's first child is taken as the mascot image; its source path must end in this
        // row's file name.
        const auto *circle = QuickItems::itemNamed(crisis.get(), QStringLiteral("MascotCircle"));
        QVERIFY(circle);
        QVERIFY(
            circle->childItems().constFirst()->property("source").toUrl().path().endsWith(mascot));

        const auto consultation = create(QStringLiteral("ConsultationInfoScreen"), {});
        QVERIFY(consultation);
        const QStringList info = QuickItems::visibleTexts(consultation.get());
        // The branch addresses come from deployment configuration and may be an empty list.
        const QStringList branches = DeploymentInfo::branchAddresses();
        // The phone number and portal name are wrapped with the same Typography helper the
        // screen's texts are expected to use, and every branch address is appended to the list of
        // required texts.
        for (const QString &text :
             QStringList{"Запись на консультацию", "Запись к психологу", "Запись к медиатору",
                         Typography::keepTogether(DeploymentInfo::consultationPhone()),
                         "Портал " + Typography::keepTogether(DeploymentInfo::portalName())}
                 + branches)
            QVERIFY2(info.contains(text), qPrintable(text));
        // The "Филиалы:" heading must appear exactly when there is at least one branch.
        QCOMPARE(info.contains(QStringLiteral("Филиалы:")), !branches.isEmpty());
    }

    // The screens that take their title from the route: the page's own title property (a
    // second one cannot be declared), shown in the bar.
    void screensTitledByTheirRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("properties");

        // Every row passes the same title together with whatever else that screen needs in order
        // to be created; the title must then be visible.
        QTest::newRow("legal document")
            << "LegalDocumentScreen"
            << QVariantMap{{"slug", "terms"}, {"title", "Пользовательское соглашение"}};
        QTest::newRow("lessons") << "LessonsScreen"
                                 << QVariantMap{{"courseId", 1},
                                                {"title", "Пользовательское соглашение"},
                                                {"orderIndex", 1}};
        QTest::newRow("lesson") << "LessonDetailScreen"
                                << QVariantMap{{"lessonId", 1},
                                               {"title", "Пользовательское соглашение"}};
        QTest::newRow("downloaded lesson playing")
            << "OfflineLessonPlayerScreen"
            << QVariantMap{{"title", "Пользовательское соглашение"},
                           {"lessonId", 3},
                           {"cacheKey", "teen__a.mp4"},
                           {"streamUrl", "https://cdn.example/teen/a.mp4"},
                           {"trackProgress", true}};
    }

    void screensTitledByTheirRoute()
    {
        QFETCH(QString, route);
        QFETCH(QVariantMap, properties);
        // The teen role is set for every row before the screen is created.
        AuthService::setCurrentUser({{"id", 5}, {"role", "teen"}}, false);
        const auto screen = create(route, properties);
        QVERIFY(screen);
        QVERIFY(QuickItems::visibleTexts(screen.get())
                    .contains(QStringLiteral("Пользовательское соглашение")));
    }

    // A form of several steps is as tall as the step shown: the first step's button is in
    // sight without scrolling, in the smallest window as in a common one.
    void firstStepButtonInSight_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("size");

        // Each route is tried in a common window size and a small one; the row names carry the
        // size, for example "registration 640x600".
        for (const QSize size : {QSize(1366, 768), QSize(640, 600)}) {
            const QByteArray at
                = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow("registration " + at) << "RegisterScreen"
                                                << "Далее" << size;
            QTest::newRow("password reset " + at) << "ForgotPasswordScreen"
                                                  << "Отправить код" << size;
        }
    }

    void firstStepButtonInSight()
    {
        QFETCH(QString, route);
        QFETCH(QString, button);
        QFETCH(QSize, size);
        QQmlApplicationEngine engine;
        // Opens the real root window on the route, so the form is laid out inside the shell with
        // its bar.
        QQuickWindow *window = RootWindow::open(engine, route, false);
        QVERIFY(window);
        window->resize(size);
        QQuickItem *found = nullptr;
        // Polls for a visible item whose text is the button's label and which is an actual button,
        // so a label with the same text does not count; value(0) stays null until one is found.
        QTRY_VERIFY((found = QuickItems::visibleItems(window->contentItem(), [&](QQuickItem *i) {
                                 return i->property("text").toString() == button
                                     && i->inherits("QQuickAbstractButton");
                             }).value(0)));
        // Laid out at this size once a frame has been drawn after it.
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        // Requests a new frame so the spy has a swap to catch even when nothing else changed after
        // the resize.
        window->contentItem()->update();
        QVERIFY(drawn.wait());
        const qreal bottom = found->mapToScene(QPointF(0, found->height())).y();
        // The button's bottom edge in scene coordinates must lie within the window, for example at
        // most 600 in the 640x600 row; the value is printed on failure.
        QVERIFY2(bottom > 0 && bottom <= size.height(), qPrintable(QString::number(bottom)));
    }

    // Pulling a list down past its top and letting go asks for fresh content, and so does F5;
    // neither asks again while the content is being fetched.
    void pullToRefresh()
    {
        QQmlComponent component(m_engine.get());
        // A 300-pixel-tall window holding an 800-pixel-tall rectangle, so the column has content
        // to scroll and a top to pull past.
        component.setData(R"(
            import QtQuick
            import Tivola
            Window {
                width: 400; height: 300; visible: true
                property alias column: column
                ScrollColumn {
                    id: column
                    anchors.fill: parent
                    refreshable: true
                    Rectangle { implicitWidth: 100; implicitHeight: 800 }
                }
            })",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *column = window->property("column").value<QQuickItem *>();
        // Connected by string because the signal is declared in QML and has no C++ member function
        // to point to.
        QSignalSpy requested(column, SIGNAL(refreshRequested()));

        // A touch screen pulls; a mouse drags nothing on a desktop scroll view.
        QPointingDevice *finger = QTest::createTouchDevice();
        // Presses at (200, 40), then moves down in ten steps of by/10 pixels about 16 ms apart,
        // then releases: 30 gives ten 3-pixel steps, 250 gives ten 25-pixel steps.
        const auto pullDown = [window, finger](int by) {
            QPoint at(200, 40);
            QTest::touchEvent(window, finger).press(0, at);
            for (int step = 0; step < 10; ++step) {
                at.ry() += by / 10;
                QTest::qWait(16);
                QTest::touchEvent(window, finger).move(0, at);
            }
            QTest::touchEvent(window, finger).release(0, at);
        };
        // A 30-pixel pull is not far enough and requests nothing; a 250-pixel pull then requests
        // once.
        pullDown(30);
        QTest::qWait(50);
        QCOMPARE(requested.size(), 0);
        pullDown(250);
        QTRY_COMPARE(requested.size(), 1);
        // F5 emits the request at once, so the count is checked without polling.
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(requested.size(), 2);

        // While refreshing, F5 asks nothing, the pull offset returns to zero, and a further
        // 250-pixel pull also asks nothing, so the count stays at 2.
        column->setProperty("refreshing", true);
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE(column->property("pulledBy").toReal(), 0.0);
        pullDown(250);
        QTest::qWait(50);
        QCOMPARE(requested.size(), 2);
    }

    void aboutFooterUnderContent()
    {
        // The footer wrapper is built standalone and must show the about-project text.
        const auto footer = create(
            QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/about/WithAboutFooter.qml")), {});
        QVERIFY(footer);
        QVERIFY(QuickItems::visibleTexts(footer.get()).contains(QStringLiteral("О проекте")));
    }

    void versionSectionOffline()
    {
        // The connectivity probe is pointed at a local port with nothing listening, so the card
        // can only reach its offline state.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});
        const auto card = create(
            QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/AppVersionSection.qml")), {});
        QVERIFY(card);
        // A placeholder is shown first, before the installed version is known.
        QVERIFY(QuickItems::visibleTexts(card.get()).contains(QStringLiteral("Установлена: …")));
        // Built from the build info, for example version 1.2.3 with build 45 gives "Установлена:
        // 1.2.3 (45)".
        const QString installed = QStringLiteral("Установлена: %1 (%2)")
                                      .arg(BuildInfo::versionName())
                                      .arg(BuildInfo::buildNumber());
        QTRY_VERIFY(QuickItems::visibleTexts(card.get()).contains(installed));
        const QStringList texts = QuickItems::visibleTexts(card.get());
        QVERIFY(texts.contains(QStringLiteral("Версия приложения")));
        // With no reachable server the card shows no latest version, no update offer and no
        // changelog heading.
        QVERIFY(!texts.contains(QStringLiteral("Актуальная версия")));
        QVERIFY(texts.filter(QStringLiteral("Доступна")).isEmpty());
        QVERIFY(!texts.contains(QStringLiteral("Что нового:")));
    }

    void lessonPlayerShowsItsControlsOrWhyItCannotPlay_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("shown");
        // Online, the player shows its speed and time controls; offline with no download, it shows
        // why it cannot play and the ways out.
        QTest::newRow("playing") << true << QStringList{"1x", "00:00 / 02:00"};
        QTest::newRow("offline without a download")
            << false
            << QStringList{"Не удалось открыть видео в приложении",
                           "Нет подключения к интернету",
                           "Открыть в браузере",
                           "Скачать и открыть файл",
                           "Показать скачанное видео",
                           "Повторить в приложении",
                           "Я посмотрел(а) видео"};
    }

    void lessonPlayerShowsItsControlsOrWhyItCannotPlay()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, shown);
        FakeMedia media;
        // The stream's address is not on this machine: nothing may fetch it in the background.
        LessonVideoControllerFactory::Timing timing;
        // A 24-hour delay, so background caching of the stream never starts while the test runs;
        // the guard restores the factory's defaults.
        timing.backgroundCachingDelay = std::chrono::hours(24);
        LessonVideoControllerFactory::setTiming(timing);
        const auto resetTiming = qScopeGuard([] { LessonVideoControllerFactory::reset(); });
        QTcpServer internet; // what the connectivity probe reaches when online
        // The server only needs to accept connections; listening on localhost gives it a free
        // port.
        QVERIFY(internet.listen(QHostAddress::LocalHost));
        // Only the online row points the probe at the listening server.
        if (online)
            ConnectivityService::setTargets({{QStringLiteral("127.0.0.1"), internet.serverPort()}});
        // An explicit size gives the player room to lay out its controls or its messages.
        const auto player = create(
            QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/player/LessonVideoPlayer.qml")),
            {{"lessonId", 7},
             {"cacheKey", "teen__lesson.mp4"},
             {"streamUrl", "https://cdn.example.ru/teen/lesson.mp4"},
             {"trackProgress", true},
             {"width", 640},
             {"height", 900}});
        QVERIFY(player);
        // Each text is polled separately because the player reaches its final state
        // asynchronously; a failure names the missing text.
        for (const QString &text : shown)
            QTRY_VERIFY2(QuickItems::visibleTexts(player.get()).contains(text), qPrintable(text));
    }
};

// Creates the application object and runs every private slot as a test; the moc include that
// follows supplies the meta-object for the Q_OBJECT class declared in this file.
QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
