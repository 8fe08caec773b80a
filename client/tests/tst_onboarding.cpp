/*
 * Tests the mascot onboarding flow. The signed-in user's role picks which mascot and texts the
 * screen model shows. Its page index is clamped to the pages it has. Finishing returns to the main
 * shell only while the onboarding route is still shown, and it always stores a completion flag
 * keyed by the account's role and id. `signIn` installs a user in `AuthService`, which the model
 * and `OnboardingService` are then queried against. Every test gets a fresh `TestInstallation` in
 * `init` and drops it in `cleanup`, so stored flags never carry over between tests.
 */
#include "QuickItems.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "screens/onboarding/MascotOnboardingScreenModel.h"
#include "services/AuthService.h"
#include "services/OnboardingService.h"
#include "storage/AppSettings.h"
#include "utils/AwaitTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML plugin into the test binary, so the engine in
// `screenTurnsPagesWithTheKeys` can resolve the screen and the modules it imports.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

// Parses the JSON text and makes the resulting object the current user. Malformed text would give
// an empty object, because `QJsonDocument::fromJson` returns a null document. The tests vary only
// the "id" and "role" fields.
void signIn(const QByteArray &user)
{
    AuthService::setCurrentUser(QJsonDocument::fromJson(user).object());
}

} // namespace

class OnboardingTest : public QObject
{
    Q_OBJECT

private:
    // Recreated for every test so that settings written by one test cannot be seen by the next.
    // `flagIsPerAccount` also restarts it within a single test.
    std::unique_ptr<TestInstallation> m_installation;

private Q_SLOTS:
    // The style is set once, before any test creates a QML component, because Qt Quick Controls
    // read the style when they are first loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        // Runs at both the start and the end of each test, like the other test classes in this
        // suite.
        TestWarnings::failOnAny();
        m_installation = std::make_unique<TestInstallation>();
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
    }

    // Only the role "parent" selects the parent mascot. A teen, an unrecognised role such as
    // "social_worker" and a missing role all get the teen heading and the same three teen pages.
    void roleChoosesMascotAndTexts_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("parentMascot");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("pages");

        const QStringList parentPages{
            "Здравствуйте! Я Вэла. Помогу вам разобраться в приложении.",
            "Для вас подготовлен отдельный курс из шести тем.",
            "Если возникнут вопросы — напишите мне в разделе «Вопросы».",
        };
        const QStringList teenPages{
            "Привет! Я Люмо. Буду рядом, пока ты проходишь курс.",
            "Здесь есть дневник настроения, практики и кое-что ещё. Покажу.",
            "Если что-то непонятно — спроси меня в чате. Я не всезнайка, но стараюсь.",
        };
        QTest::newRow("parent") << QByteArray(R"({"id":1,"role":"parent"})") << true
                                << "Знакомство с Вэла" << parentPages;
        QTest::newRow("teen") << QByteArray(R"({"id":2,"role":"teen"})") << false
                              << "Знакомство с Люмо" << teenPages;
        QTest::newRow("other role") << QByteArray(R"({"id":3,"role":"social_worker"})") << false
                                    << "Знакомство с Люмо" << teenPages;
        QTest::newRow("no role") << QByteArray(R"({"id":4})") << false << "Знакомство с Люмо"
                                 << teenPages;
    }

    void roleChoosesMascotAndTexts()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, parentMascot);
        QFETCH(QString, heading);
        QFETCH(QStringList, pages);
        signIn(user);

        // The model is built after `signIn`, so the getters below reflect the user of the current
        // row.
        MascotOnboardingScreenModel model;
        QCOMPARE(model.parentMascot(), parentMascot);
        QCOMPARE(model.heading(), heading);
        QCOMPARE(model.pages(), pages);
    }

    // The counter is one-based, "index+1 / count", and the next button's text changes on the last
    // page. `setCurrentIndex` clamps its argument to the page range: with three pages, 7 becomes 2
    // and -1 becomes 0.
    void pagesTurnWithinBounds()
    {
        signIn(R"({"id":2,"role":"teen"})");
        MascotOnboardingScreenModel model;
        QCOMPARE(model.counterText(), QStringLiteral("1 / 3"));
        QCOMPARE(model.nextText(), QStringLiteral("Далее"));

        model.next();
        QCOMPARE(model.counterText(), QStringLiteral("2 / 3"));
        model.next();
        QCOMPARE(model.counterText(), QStringLiteral("3 / 3"));
        QCOMPARE(model.nextText(), QStringLiteral("Начать"));

        model.setCurrentIndex(7);
        QCOMPARE(model.currentIndex(), 2);
        model.setCurrentIndex(-1);
        QCOMPARE(model.currentIndex(), 0);
    }

    void startOnTheLastPageOpensTheShell()
    {
        signIn(R"({"id":42,"role":"teen"})");
        MascotOnboardingScreenModel model;
        // Ties the model to the route id returned by `clearAndShow`. `finish` then compares that
        // id with the navigator's state to decide whether to navigate.
        model.setRouteId(
            Navigator::instance()->clearAndShow(QStringLiteral("MascotOnboardingScreen")));
        model.setCurrentIndex(2);

        // On the last page (index 2), `next` finishes instead of turning the page. The navigator
        // is cleared down to a single `MainShell` route, and the flag under key
        // `mascot_onboarding_done_teen_42` becomes true. `QTRY` is used because the navigation may
        // not have happened yet when `next` returns.
        model.next();
        QTRY_COMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MainShell"));
        QCOMPARE(Navigator::instance()->depth(), 1);
        QVERIFY(AppSettings::boolValue(QStringLiteral("mascot_onboarding_done_teen_42")));
    }

    void finishAfterLeavingOnlyRemembers()
    {
        signIn(R"({"id":42,"role":"teen"})");
        MascotOnboardingScreenModel model;
        model.setRouteId(
            Navigator::instance()->clearAndShow(QStringLiteral("MascotOnboardingScreen")));
        // Replaces the onboarding route with the login screen, so the model's route id no longer
        // matches the current route.
        Navigator::instance()->clearAndShow(QStringLiteral("LoginScreen"));

        // With its route gone, `finish` still records completion but must leave the navigator on
        // the login screen.
        model.finish();
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("LoginScreen"));
        QVERIFY(OnboardingService::isComplete());
    }

    // The flag belongs to the account on this installation and survives signing out.
    void flagIsPerAccount()
    {
        // The flag survives `logout` and a restart of the installation for the same account.
        // Because the key holds both role and id, a different id (43) or the same id with another
        // role (parent) starts out not complete.
        signIn(R"({"id":42,"role":"teen"})");
        QVERIFY(!OnboardingService::isComplete());
        OnboardingService::markComplete();

        awaitTask(AuthService::logout());
        m_installation->restart();
        signIn(R"({"id":42,"role":"teen"})");
        QVERIFY(OnboardingService::isComplete());

        signIn(R"({"id":43,"role":"teen"})");
        QVERIFY(!OnboardingService::isComplete());
        signIn(R"({"id":42,"role":"parent"})");
        QVERIFY(!OnboardingService::isComplete());
    }

    // The expected key is `mascot_onboarding_done_<role>_<id>`. The string id "42" and the number
    // 42 give the same key, and 4.5 keeps its fraction. A missing role becomes "user", and a
    // missing or null id becomes "null".
    void flagKey_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("key");

        QTest::newRow("teen 42") << QByteArray(R"({"id":42,"role":"teen"})")
                                 << "mascot_onboarding_done_teen_42";
        QTest::newRow("id as text")
            << QByteArray(R"({"id":"42","role":"parent"})") << "mascot_onboarding_done_parent_42";
        QTest::newRow("fractional id")
            << QByteArray(R"({"id":4.5,"role":"teen"})") << "mascot_onboarding_done_teen_4.5";
        QTest::newRow("no role") << QByteArray(R"({"id":42})") << "mascot_onboarding_done_user_42";
        QTest::newRow("no id") << QByteArray(R"({"role":"teen"})")
                               << "mascot_onboarding_done_teen_null";
        QTest::newRow("null id") << QByteArray(R"({"id":null,"role":"teen"})")
                                 << "mascot_onboarding_done_teen_null";
    }

    void flagKey()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, key);
        signIn(user);
        QCOMPARE(OnboardingService::flagKey(), key);
    }

    // The drawn screen: the parent's mascot and texts, and pages turned by the arrow keys.
    void screenTurnsPagesWithTheKeys()
    {
        signIn(R"({"id":1,"role":"parent"})");
        QQmlEngine engine;
        // Lets this standalone engine find QML modules stored under that resource prefix.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(
            &engine, Navigator::instance()->screenUrl(QStringLiteral("MascotOnboardingScreen")));
        QQuickWindow window;
        window.resize(800, 600);
        // The created object is owned here. Declared after `window`, it is destroyed first, so the
        // screen is deleted while its parent item still exists.
        std::unique_ptr<QObject> object(component.create());
        auto *screen = qobject_cast<QQuickItem *>(object.get());
        // A failed create leaves `screen` null, and the component's QML errors go into the failure
        // message.
        QVERIFY2(screen, qPrintable(component.errorString()));
        // The screen is parented to the window's content item and sized to it, so it lays out and
        // receives the key clicks sent to the window.
        screen->setParentItem(window.contentItem());
        screen->setSize(window.size());
        window.show();
        // Waits until the window is exposed, so that visible-text checks and key clicks act on a
        // shown scene.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList texts = QuickItems::visibleTexts(screen);
        QVERIFY(texts.contains(QStringLiteral("Знакомство с Вэла")));
        QVERIFY(texts.contains(QStringLiteral("1 / 3")));
        QVERIFY(texts.contains(
            QStringLiteral("Здравствуйте! Я Вэла. Помогу вам разобраться в приложении.")));
        QVERIFY(texts.contains(QStringLiteral("Далее")));
        // Passes if at least one visible item has a "source" URL ending in `/vela.png`, which is
        // the parent mascot's image.
        QVERIFY(!QuickItems::visibleItems(screen, [](QQuickItem *item) {
                     return item->property("source").toUrl().toString().endsWith(
                         QStringLiteral("/vela.png"));
                 }).isEmpty());

        // Found by object name. Its `currentIndex` is polled with `QTRY` because turning a page
        // may take effect only after the key click has been processed.
        auto *pages = screen->findChild<QQuickItem *>(QStringLiteral("OnboardingPages"));
        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 1);
        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 2);
        texts = QuickItems::visibleTexts(screen);
        QVERIFY(texts.contains(QStringLiteral("3 / 3")));
        QVERIFY(texts.contains(QStringLiteral("Начать")));

        // Left arrow goes back a page, from 2 to 1, and the counter follows to "2 / 3".
        QTest::keyClick(&window, Qt::Key_Left);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 1);
        QVERIFY(QuickItems::visibleTexts(screen).contains(QStringLiteral("2 / 3")));
    }
};

// Needs a GUI application object, because the last test opens a window.
QTEST_MAIN(OnboardingTest)
#include "tst_onboarding.moc"
