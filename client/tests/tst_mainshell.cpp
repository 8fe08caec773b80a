/*
 * Tests the main shell: its model's tabs for each role, how the selection survives a role change,
 * the wellness-prompt check, and the QML window that shows the tabs as a side rail or a bottom bar
 * depending on width. Model tests sign a user in through AuthService, build a MainShellModel and
 * read its NavItem gadgets by property name, as QML would. View tests load the main QML file with
 * the shell as the initial route at a chosen size, then find items by object name or by the
 * properties they expose. Every test starts with the wellness endpoint answering show false, which
 * single rows override.
 */
#include "BackendFixture.h"
#include "QuickItems.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "screens/main_shell/MainShellModel.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "utils/AwaitTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TivolaPlugin)

Q_DECLARE_METATYPE(FakeAnswer)

namespace {

const QString wellnessTarget = QStringLiteral("/api/mood/wellness-prompt");

// Parallel lists: label i belongs to route i, in tab order.
const QStringList teenLabels{"Курс", "Дневник", "Лаборатория эмоций", "Вопросы", "Профиль"};
const QStringList teenRoutes{"CoursesScreen", "MoodDiaryScreen", "EmotionsScreen",
                             "TeenQuestionsScreen", "ProfileScreen"};
const QStringList parentLabels{"Курс", "Вопросы", "Профиль"};
const QStringList parentRoutes{"CoursesScreen", "QuestionsScreen", "ProfileScreen"};

// Sets a minimal current user that has only an id and a role.
void signIn(const QString &role)
{
    AuthService::setCurrentUser(QJsonObject{{"id", 5}, {"role", role}}, false);
}

QStringList itemField(const MainShellModel &shell, const QString &field)
{
    // Read as QML reads it, by property name.
    const QMetaObject &meta = NavItem::staticMetaObject;
    // indexOfProperty gives -1 for an unknown name, which yields an invalid QMetaProperty; reads
    // through it return invalid variants and so empty strings, failing the comparison.
    const QMetaProperty property = meta.property(meta.indexOfProperty(field.toLatin1()));
    QStringList values;
    for (const NavItem &item : shell.items())
        values.append(property.readOnGadget(&item).toString());
    return values;
}

// Tab screens are not built yet; this stands in for one with something a person typed and
// scrolled to, which must outlive tab switches and a change between rail and bottom bar.
const QByteArray standInScreen = R"(
import QtQuick
import QtQuick.Controls
Flickable {
    width: 400
    height: 400
    contentHeight: 3000
    property alias typed: field.text
    TextField { id: field; y: 1200; width: 240 }
}
)";

} // namespace

// Tests that open windows return an engine held in a unique_ptr, so the window is torn down when
// the test function returns.
class MainShellTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    FakeBackend *m_backend = nullptr; // m_installation's

    // The program's window, opened straight on the shell.
    std::unique_ptr<QQmlApplicationEngine> openShell(QSize size)
    {
        // Returned to the caller, because the window lives only as long as this engine.
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties are applied before load, so the very first layout already uses the
        // requested width and route.
        engine->setInitialProperties({{QStringLiteral("initialRoute"), QStringLiteral("MainShell")},
                                      {QStringLiteral("width"), size.width()},
                                      {QStringLiteral("height"), size.height()}});
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        return engine;
    }

    static QQuickWindow *windowOf(const QQmlApplicationEngine &engine)
    {
        // Null if loading failed or produced no window, because qobject_cast of a null pointer is
        // null; callers QVERIFY it.
        return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    }

    // The shell's tab buttons that can be seen now, in order.
    static QList<QQuickItem *> visibleDestinations(QQuickWindow *window)
    {
        // A destination is any item exposing both labelText and showIndicator, whether in the rail
        // or the bar; visibleItems drops the hidden layout's buttons.
        return QuickItems::visibleItems(window->contentItem(), [](QQuickItem *item) {
            return item->property("labelText").isValid()
                && item->property("showIndicator").isValid();
        });
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
        // The default answer for every test; rows that test the prompt replace it.
        m_backend->on("GET", wellnessTarget, FakeAnswer::json(200, QJsonObject{{"show", false}}));
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
    }

    void tabsFollowTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("teen") << "teen" << teenLabels << teenRoutes;
        QTest::newRow("parent") << "parent" << parentLabels << parentRoutes;
        // A moderator gets the teen's five tabs.
        QTest::newRow("moderator gets the teen's tabs") << "moderator" << teenLabels << teenRoutes;
    }

    void tabsFollowTheRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, routes);
        signIn(role);
        MainShellModel shell;
        QCOMPARE(itemField(shell, "label"), labels);
        QCOMPARE(itemField(shell, "route"), routes);
        // A new model selects the first tab.
        QCOMPARE(shell.selectedIndex(), 0);
    }

    void bottomBarShortensOnlyTheEmotionsLabel()
    {
        signIn(QStringLiteral("teen"));
        MainShellModel shell;
        // The bottom bar shortens only the emotions label; the other four match the full labels.
        QCOMPARE(itemField(shell, "barLabel"),
                 (QStringList{"Курс", "Дневник", "Эмоции", "Вопросы", "Профиль"}));
    }

    void roleChangeKeepsOnlyAnExistingSelection_data()
    {
        QTest::addColumn<int>("teenSelection");
        QTest::addColumn<int>("parentSelection");
        // Index 4 does not exist among the parent's three tabs, so the selection falls back to 0;
        // index 2 exists and is kept.
        QTest::newRow("beyond the parent's tabs") << 4 << 0;
        QTest::newRow("last of the parent's tabs") << 2 << 2;
    }

    void roleChangeKeepsOnlyAnExistingSelection()
    {
        QFETCH(int, teenSelection);
        QFETCH(int, parentSelection);
        signIn(QStringLiteral("teen"));
        MainShellModel shell;
        shell.setSelectedIndex(teenSelection);
        QCOMPARE(shell.selectedIndex(), teenSelection);

        signIn(QStringLiteral("parent"));
        shell.refresh();
        QCOMPARE(itemField(shell, "route"), parentRoutes);
        QCOMPARE(shell.selectedIndex(), parentSelection);
        // Index 3 is out of range for three tabs, so the call leaves the selection unchanged.
        shell.setSelectedIndex(3);
        QCOMPARE(shell.selectedIndex(), parentSelection);
    }

    void refreshWithTheSameRoleKeepsTheTabScreens()
    {
        signIn(QStringLiteral("teen"));
        MainShellModel shell;
        QSignalSpy itemsChanged(&shell, &MainShellModel::itemsChanged);
        shell.refresh();
        // The same role gives no itemsChanged signal, so views built from the items are not
        // rebuilt and the tab screens survive.
        QCOMPARE(itemsChanged.count(), 0);
    }

    void wellnessPrompt_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("offered");
        const QJsonObject offer{{"show", true}, {"title", "Как ты?"}, {"phone", "8-800"}};
        // The offer is only followed for a teen, with status 200, a JSON body and show as a JSON
        // boolean true; every other row stays on the shell.
        QTest::newRow("parent is never asked")
            << "parent" << FakeAnswer::json(200, offer) << 0 << false;
        QTest::newRow("teen, nothing to offer")
            << "teen" << FakeAnswer::json(200, QJsonObject{{"show", false}}) << 1 << false;
        QTest::newRow("teen, show absent")
            << "teen" << FakeAnswer::json(200, QJsonObject{}) << 1 << false;
        QTest::newRow("teen, show not a boolean")
            << "teen" << FakeAnswer::json(200, QJsonObject{{"show", "true"}}) << 1 << false;
        QTest::newRow("teen, server fails")
            << "teen" << FakeAnswer::json(500, QJsonObject{{"message", "Сбой"}}) << 1 << false;
        QTest::newRow("teen, broken answer")
            << "teen" << FakeAnswer::html(200, "<html></html>") << 1 << false;
        QTest::newRow("teen, offered") << "teen" << FakeAnswer::json(200, offer) << 1 << true;
    }

    void wellnessPrompt()
    {
        QFETCH(QString, role);
        QFETCH(FakeAnswer, answer);
        QFETCH(int, calls);
        QFETCH(bool, offered);
        m_backend->on("GET", wellnessTarget, answer);
        signIn(role);
        auto *navigator = Navigator::instance();
        MainShellModel shell;
        // Ties the model to the shell's route id, so it can be compared with whatever is current
        // later.
        shell.setRouteId(navigator->clearAndShow(QStringLiteral("MainShell")));

        awaitTask(shell.runCheckWellnessPrompt());

        QCOMPARE(m_backend->requestsTo("GET", wellnessTarget).size(), calls);
        QCOMPARE(navigator->currentRoute(),
                 offered ? QStringLiteral("SafetySupportScreen") : QStringLiteral("MainShell"));
        if (offered)
            QCOMPARE(navigator->stack().last().properties.value(QStringLiteral("payload")).toMap(),
                     QJsonDocument::fromJson(answer.body).object().toVariantMap());
    }

    void wellnessPromptIsAskedOnceAndOnlyWhileTheShellIsShown()
    {
        // The 200 ms delay keeps the first request in flight while the second call and the route
        // change happen.
        m_backend->on("GET", wellnessTarget, [] {
            FakeAnswer answer = FakeAnswer::json(200, QJsonObject{{"show", true}});
            answer.delayMs = 200;
            return answer;
        }());
        signIn(QStringLiteral("teen"));
        auto *navigator = Navigator::instance();
        MainShellModel shell;
        shell.setRouteId(navigator->clearAndShow(QStringLiteral("MainShell")));

        shell.checkWellnessPrompt();
        // A second check while the first is pending must not send another request.
        shell.checkWellnessPrompt();
        QVERIFY(m_backend->waitForRequests(1));
        // Leaving the shell before the answer arrives means the offer is dropped; the 600 ms wait
        // covers the 200 ms delay with room to spare.
        navigator->clearAndShow(QStringLiteral("LoginScreen"));
        QTest::qWait(600);

        QCOMPARE(m_backend->requestsTo("GET", wellnessTarget).size(), 1);
        QCOMPARE(navigator->currentRoute(), QStringLiteral("LoginScreen"));
    }

    void viewShowsTheRoleTabs_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<QStringList>("labels");
        // At 840 pixels or more the rail shows; at 800 the bottom bar shows, with the shortened
        // labels for a teen.
        QTest::newRow("teen, wide") << "teen" << 1280 << true << teenLabels;
        QTest::newRow("teen, narrow")
            << "teen" << 800 << false
            << QStringList{"Курс", "Дневник", "Эмоции", "Вопросы", "Профиль"};
        QTest::newRow("parent, wide") << "parent" << 1280 << true << parentLabels;
        QTest::newRow("parent, narrow") << "parent" << 800 << false << parentLabels;
        QTest::newRow("just wide enough") << "parent" << 840 << true << parentLabels;
    }

    void viewShowsTheRoleTabs()
    {
        QFETCH(QString, role);
        QFETCH(int, width);
        QFETCH(bool, rail);
        QFETCH(QStringList, labels);
        signIn(role);
        const auto engine = openShell({width, 800});
        QQuickWindow *window = windowOf(*engine);
        QVERIFY(window);

        // Waits for the QML to finish loading before looking items up.
        QTRY_VERIFY(QuickItems::itemNamed(window->contentItem(), QStringLiteral("BottomBar")));
        QQuickItem *railItem
            = QuickItems::itemNamed(window->contentItem(), QStringLiteral("NavigationRail"));
        QQuickItem *bar = QuickItems::itemNamed(window->contentItem(), QStringLiteral("BottomBar"));
        QCOMPARE(railItem->isVisible(), rail);
        QCOMPARE(bar->isVisible(), !rail);
        QStringList shown;
        for (QQuickItem *destination : visibleDestinations(window))
            shown.append(destination->property("labelText").toString());
        QCOMPARE(shown, labels);
        // The first tab's screen, the course, is on show itself; no tab still to come shows
        // through it, and no route's name is shown.
        QStringList pages;
        for (QQuickItem *page : QuickItems::visibleItems(window->contentItem(), [](QQuickItem *i) {
                 return !i->property("screenName").toString().isEmpty();
             }))
            pages.append(page->property("screenName").toString());
        QVERIFY(pages.isEmpty());
        const QStringList texts = QuickItems::visibleTexts(window->contentItem());
        QVERIFY(!texts.contains(QStringLiteral("Раздел скоро появится")));
        QVERIFY(!texts.contains(QStringLiteral("CoursesScreen")));
    }

    void tabKeepsItsStateAcrossSwitchesAndResizes()
    {
        signIn(QStringLiteral("teen"));
        const auto engine = openShell({900, 800});
        QQuickWindow *window = windowOf(*engine);
        QVERIFY(window);
        QTRY_VERIFY(QuickItems::itemNamed(window->contentItem(), QStringLiteral("MainShell")));
        // The model is found as a QObject child of the QML item named MainShell.
        auto *shell = QuickItems::itemNamed(window->contentItem(), QStringLiteral("MainShell"))
                          ->findChild<MainShellModel *>();
        QVERIFY(shell);

        // Select the questions tab the way a person does, in the rail.
        QList<QQuickItem *> destinations = visibleDestinations(window);
        // At 900 pixels the rail is shown, with the teen's five destinations.
        QCOMPARE(destinations.size(), 5);
        QMetaObject::invokeMethod(destinations.at(3), "clicked");
        QCOMPARE(shell->selectedIndex(), 3);

        // Put the stand-in into the questions tab's page and type and scroll in it.
        const QList<QQuickItem *> questionsPages = QuickItems::visibleItems(
            window->contentItem(), [](QQuickItem *i) {
                return i->property("screenName").toString() == QLatin1String("TeenQuestionsScreen");
            });
        QCOMPARE(questionsPages.size(), 1);
        // Created in the page's own engine and context, so it resolves imports the way that page
        // does.
        QQmlComponent component(qmlEngine(questionsPages.first()));
        component.setData(standInScreen, QUrl());
        // The parent is set between beginCreate and completeCreate, so the item already belongs to
        // the page when its creation completes.
        QObject *created = component.beginCreate(qmlContext(questionsPages.first()));
        QVERIFY2(created, qPrintable(component.errorString()));
        // QPointer turns null if the page deletes the item, so the later checks fail instead of
        // touching a dangling pointer.
        QPointer<QQuickItem> standIn(qobject_cast<QQuickItem *>(created));
        standIn->setParentItem(questionsPages.first());
        component.completeCreate();
        standIn->setProperty("typed", QStringLiteral("мой вопрос"));
        // Scrolls to 1100, just above the text field placed at y 1200.
        standIn->setProperty("contentY", 1100);

        // Narrowing to 800 pixels switches to the bottom bar; the selection must stay on the
        // questions tab and the shortened emotions label appear.
        window->setWidth(800);
        QTRY_VERIFY(
            QuickItems::itemNamed(window->contentItem(), QStringLiteral("BottomBar"))->isVisible());
        QCOMPARE(shell->selectedIndex(), 3);
        destinations = visibleDestinations(window);
        QCOMPARE(destinations.at(3)->property("selected").toBool(), true);
        QVERIFY(QuickItems::visibleTexts(window->contentItem()).contains(QStringLiteral("Эмоции")));

        QMetaObject::invokeMethod(destinations.at(0), "clicked");
        QCOMPARE(shell->selectedIndex(), 0);
        QVERIFY(standIn && !standIn->isVisible());
        QMetaObject::invokeMethod(destinations.at(3), "clicked");
        window->setWidth(1280);
        QTRY_VERIFY(QuickItems::itemNamed(window->contentItem(), QStringLiteral("NavigationRail"))
                        ->isVisible());

        // Back on the rail, the same object keeps both its typed text and its scroll position.
        QVERIFY(standIn && standIn->isVisible());
        QCOMPARE(standIn->property("typed").toString(), QStringLiteral("мой вопрос"));
        QCOMPARE(standIn->property("contentY").toReal(), 1100.0);
    }
};

QTEST_MAIN(MainShellTest)
#include "tst_mainshell.moc"
