/*
 * Tests the crisis flow with Qt Test: which payloads count as a safety case and which tiles the
 * support screen offers, how CrisisHandler keeps a caller suspended until that screen closes, how
 * closing sends a diary acknowledgement without waiting, what each tile opens, and how a keyboard
 * and screen-reader user gets through the screen. Before each test, init builds a fresh
 * BackendFixture with its fake server, resets SafetyFilterService and installs an opener that
 * records URLs instead of handing them to the system. cleanup removes the opener and the fixture.
 * Navigator is a shared singleton, so each test that navigates first clears the stack to
 * AboutProjectScreen through showUnderlyingScreen and then pushes or triggers the crisis route.
 * Each data-driven test has a _data slot that fills rows and a slot of the same name that fetches
 * one row per run.
 */
#include "BackendFixture.h"
#include "QuickItems.h"
#include "RootWindow.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "config/DeploymentInfo.h"
#include "config/UrlPolicy.h"
#include "services/SafetyFilterService.h"
#include "utils/ExternalHandlers.h"
#include "widgets/crisis/CrisisHandler.h"
#include "widgets/crisis/SafetySupportScreen.h"
#include "widgets/crisis/SafetySupportScreenModel.h"

#include <QAccessible>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

// Imports the statically linked QML plugin so that its types can be created by the engine that
// RootWindow::open uses in keyboardAloneOffline.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

// The fake backend is told how to answer this endpoint, and the requests it records there are
// counted.
const QString acknowledgePath = QStringLiteral("/api/safety/acknowledge");
// Navigator reports this route name while the crisis screen is on top of the stack.
const QString crisisRoute = QStringLiteral("SafetySupportScreen");
// Emergency tiles, in display and tab order: index 0 leads to ConsultationInfoScreen, index 1 is
// the mediator link, and indexes 2 and 3 open tel: links.
const QStringList emergencyTiles{"Запись к психологу", "Запись к медиатору",
                                 "Позвонить 8-800-2000-122", "Позвонить 112"};
// Calm tiles. The payload rows expect these even for payloads that are not a safety case at all.
const QStringList calmTiles{"Открыть дыхательную практику", "Позвонить 8-800-2000-122",
                            "Позвонить 112"};

// Keeps the actions' order, so QCOMPARE checks both which tiles appear and in what sequence.
QStringList titles(const QList<CrisisAction> &actions)
{
    QStringList found;
    for (const CrisisAction &action : actions)
        found.append(action.title);
    return found;
}

// What a keyboard user is on: a control by its text.
QString focusName(const QQuickWindow &window)
{
    // activeFocusItem can be null. The empty string returned then only makes QTRY_COMPARE try
    // again.
    const QQuickItem *item = window.activeFocusItem();
    return item ? item->property("text").toString() : QString();
}

// Whether the focused control can be seen whole, not below the window's edge.
bool focusInView(const QQuickWindow &window)
{
    const QQuickItem *item = window.activeFocusItem();
    // Maps the item's local rectangle into scene coordinates so that it can be compared with the
    // window's own rectangle. The check fails if any part of the control lies outside the window.
    const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, window.width(), window.height()).contains(shown);
}

// What a screen reader says for the focused control.
QString spokenName(const QQuickWindow &window)
{
    // With no accessible interface the name is empty, which then fails the comparison with the
    // expected titles.
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(window.activeFocusItem());
    return item ? item->text(QAccessible::Name) : QString();
}

} // namespace

class CrisisTest : public QObject
{
    Q_OBJECT

private:
    // Recreated in every init and reset in cleanup, so no fake answers or server address carry
    // over between tests.
    std::unique_ptr<BackendFixture> m_installation;
    // Valid only while m_installation holds the fixture, that is, between init and cleanup.
    FakeBackend *m_backend = nullptr; // m_installation's
    QList<QUrl> m_opened; // what the program handed to the system

    // A screen under the crisis screen, so that the back action would have somewhere to go.
    void showUnderlyingScreen()
    {
        // clearAndShow empties the singleton's stack, which drops whatever an earlier test left on
        // it.
        Navigator::instance()->clearAndShow(QStringLiteral("AboutProjectScreen"));
    }

    std::unique_ptr<SafetySupportScreenModel> pushCrisisScreen(const QJsonObject &payload)
    {
        // The test owns the model. Its route id ties close() to this stack entry, which is why
        // close does nothing while another route is on top in onlyItsCloseLeavesIt.
        auto model = std::make_unique<SafetySupportScreenModel>();
        model->setRouteId(Navigator::instance()->push(crisisRoute));
        model->setPayload(payload.toVariantMap());
        return model;
    }

private Q_SLOTS:
    // The style has to be chosen before any QML control is created, so it is set once for the
    // whole run.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
        // Clears filter state so that one row's local check cannot affect the next.
        SafetyFilterService::reset();
        m_opened.clear();
        // Reporting success while only recording the URL lets tests compare m_opened without
        // anything reaching the desktop.
        ExternalHandlers::setOpener([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        // Removes the opener before the fixture, so the lambda that captures this is not left
        // installed after the test.
        ExternalHandlers::setOpener({});
        m_installation.reset();
    }

    // Only the boolean true makes a safety case; the payload then decides the variant, and
    // only a diary case the server can name is acknowledged.
    void payloads_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<bool>("safetyCase");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<bool>("acknowledges");

        // With no safety_level, the crisis flag alone gives the emergency tiles. Emergency cases
        // are never acknowledged.
        QTest::newRow("crisis without a level: emergency")
            << QJsonObject{{"crisis", true}} << true << emergencyTiles << false;
        QTest::newRow("high level") << QJsonObject{{"safety", true}, {"safety_level", "high"}}
                                    << true << emergencyTiles << false;
        // safety_level "medium" overrides crisis true and gives calm tiles. There is still no
        // acknowledgement despite the pattern_id, because the level is not diary.
        QTest::newRow("the level wins over crisis")
            << QJsonObject{{"crisis", true}, {"safety_level", "medium"}, {"pattern_id", "p"}}
            << true << calmTiles << false;
        // A numeric level is ignored as if missing, so crisis true again chooses emergency.
        QTest::newRow("a level that is no text is absent")
            << QJsonObject{{"crisis", true}, {"safety_level", 3}} << true << emergencyTiles
            << false;
        // With no level, a safety case that carries a pattern_id is acknowledged on close.
        QTest::newRow("neither: calm, acknowledged")
            << QJsonObject{{"safety", true}, {"pattern_id", "diary.7"}} << true << calmTiles
            << true;
        // A diary level without a pattern_id leaves nothing to acknowledge.
        QTest::newRow("diary without a pattern: nothing to acknowledge")
            << QJsonObject{{"safety", true}, {"safety_level", "diary"}} << true << calmTiles
            << false;
        // The text "true" is not a safety case for mapIndicatesSafety. The model still
        // acknowledges because a pattern_id is present, so the two checks are independent.
        QTest::newRow("safety as the text true")
            << QJsonObject{{"safety", "true"}, {"pattern_id", "x"}} << false << calmTiles << true;
        QTest::newRow("crisis as the text true")
            << QJsonObject{{"crisis", "true"}} << false << calmTiles << false;
        QTest::newRow("safety as 1") << QJsonObject{{"safety", 1}} << false << calmTiles << false;
        QTest::newRow("both false")
            << QJsonObject{{"safety", false}, {"crisis", false}} << false << calmTiles << false;
        QTest::newRow("empty") << QJsonObject{} << false << calmTiles << false;
    }

    void payloads()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(bool, safetyCase);
        QFETCH(QStringList, tiles);
        QFETCH(bool, acknowledges);

        // Classification and the model are checked separately; the model receives every payload,
        // including ones that are not a safety case.
        QCOMPARE(CrisisHandler::mapIndicatesSafety(payload), safetyCase);
        SafetySupportScreenModel model;
        model.setPayload(payload.toVariantMap());
        QCOMPARE(titles(model.actions()), tiles);
        QCOMPARE(model.safetyCase().acknowledgesOnClose(), acknowledges);
    }

    // The local filter interrupts a send only for acute danger, and the caller resumes only once
    // the crisis screen is closed; server answers likewise, on the boolean flags alone.
    void handlerWaitsForTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("shown");

        QTest::newRow("local: acute danger") << "я НЕ ХОЧУ жить!!!" << QJsonObject{} << true;
        QTest::newRow("local: one medium phrase")
            << "не могу больше с этой алгеброй" << QJsonObject{} << false;
        QTest::newRow("local: low concern") << "мне грустно" << QJsonObject{} << false;
        QTest::newRow("local: punctuation only") << "?!... --" << QJsonObject{} << false;
        QTest::newRow("server: safety case")
            << QString() << QJsonObject{{"safety", true}, {"message", "Сохранено"}} << true;
        QTest::newRow("server: safety as text")
            << QString() << QJsonObject{{"safety", "true"}} << false;
    }

    void handlerWaitsForTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, shown);
        showUnderlyingScreen();
        auto *navigator = Navigator::instance();

        // An empty optional means the handler has not returned yet, which keeps it distinct from a
        // returned false.
        std::optional<bool> handled;
        auto run = [&]() -> QCoro::Task<> {
            // An empty text selects the server path; otherwise the local filter judges the text.
            if (text.isEmpty())
                handled = co_await CrisisHandler::handleApiResult(answer);
            else
                handled = co_await CrisisHandler::checkLocalText(text);
        };
        // Held in a local so the coroutine lives until the test returns. The lambda's references
        // to the fetched values stay valid for as long as it runs.
        const QCoro::Task<> task = run();

        // Rows that do not interrupt finish with false and leave the underlying screen in place.
        if (!shown) {
            QTRY_VERIFY(handled.has_value());
            QCOMPARE(*handled, false);
            QCOMPARE(navigator->currentRoute(), QStringLiteral("AboutProjectScreen"));
            return;
        }
        QTRY_COMPARE(navigator->currentRoute(), crisisRoute);
        // The handler passes the payload as the "payload" property of the top stack entry.
        const QJsonObject payload = QJsonObject::fromVariantMap(
            navigator->stack().last().properties.value(QStringLiteral("payload")).toMap());
        // A server hit passes the answer unchanged, message included. A local hit passes the
        // service's fixed localPayload.
        QCOMPARE(payload, text.isEmpty() ? answer : SafetyFilterService::localPayload());
        // Gives the coroutine time to run. handled still being empty shows that it is suspended on
        // the screen.
        QTest::qWait(20);
        QVERIFY(!handled.has_value());

        // Closing that exact entry resumes the caller, which then reports the send as handled.
        QVERIFY(navigator->close(navigator->stack().last().id));
        QTRY_VERIFY(handled.has_value());
        QCOMPARE(*handled, true);
    }

    // The back action never leaves the screen; its own close does, and only from the top.
    void onlyItsCloseLeavesIt()
    {
        showUnderlyingScreen();
        auto *navigator = Navigator::instance();
        const auto model = pushCrisisScreen({{"crisis", true}});

        // pop is refused and returns false while the crisis screen is on top.
        QVERIFY(!navigator->pop());
        QCOMPARE(navigator->currentRoute(), crisisRoute);

        model->activate(0); // the consultation screen, which the back action does leave
        QCOMPARE(navigator->currentRoute(), QStringLiteral("ConsultationInfoScreen"));
        // The consultation screen is on top, so this close does nothing.
        model->close();
        QCOMPARE(navigator->currentRoute(), QStringLiteral("ConsultationInfoScreen"));
        QVERIFY(navigator->pop());

        // Now that the crisis screen is on top again, its close returns to the screen below it.
        model->close();
        QCOMPARE(navigator->currentRoute(), QStringLiteral("AboutProjectScreen"));
    }

    // Closing never waits on the server: the user is let go at once, and the acknowledgement of
    // a diary case is sent on its own, its failure dropped without a word.
    void closingAcknowledgesWithoutWaiting_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("serverReachable");

        QTest::newRow("recorded") << FakeAnswer::json(200, QJsonObject{{"ok", true}}) << true;
        QTest::newRow("refused") << FakeAnswer::json(401,
                                                     QJsonObject{{"message", "Войдите заново"}})
                                 << true;
        // The 3000 ms delay is longer than anything the test waits for, so a close that waited on
        // the answer would fail the route check.
        FakeAnswer slow = FakeAnswer::json(200, QJsonObject{});
        slow.delayMs = 3000;
        QTest::newRow("slow network") << slow << true;
        QTest::newRow("offline") << FakeAnswer{} << false;
    }

    void closingAcknowledgesWithoutWaiting()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, serverReachable);
        m_backend->on("POST", acknowledgePath, answer);
        // Points the installation at a port nothing listens on, so the acknowledgement meets a
        // refused connection.
        if (!serverReachable)
            m_installation->useServer(
                QStringLiteral("http://127.0.0.1:%1/api").arg(TestInstallation::closedPort()));
        showUnderlyingScreen();
        auto *navigator = Navigator::instance();
        const auto model = pushCrisisScreen(
            {{"safety", true}, {"safety_level", "diary"}, {"pattern_id", "diary.neg"}});

        // The route is compared without QTRY, so close must have left the screen before it
        // returns.
        model->close();
        QCOMPARE(navigator->currentRoute(), QStringLiteral("AboutProjectScreen"));
        // Followed by a count of exactly one request, this shows the repeated close sends nothing
        // more.
        model->close(); // a second click while the page slides away

        if (!serverReachable) {
            QTest::qWait(200); // a refused connection, dropped without a warning
            return;
        }
        QVERIFY(m_backend->waitForRequests(1));
        QTest::qWait(answer.delayMs > 0 ? 100 : 200);
        QList<FakeRequest> sent = m_backend->requestsTo("POST", acknowledgePath);
        // Requests the fake marks as repeating a cut request are left out, so only distinct sends
        // are counted.
        sent.removeIf([](const FakeRequest &request) { return request.repeatsCutRequest; });
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.constFirst().jsonBody();
        // The body carries the pattern_id and safety_level from the payload.
        QCOMPARE(body.value("pattern_id"), QJsonValue("diary.neg"));
        QCOMPARE(body.value("safety_level"), QJsonValue("diary"));
    }

    void emergencyCloseIsNotAcknowledged()
    {
        showUnderlyingScreen();
        // This payload has a pattern_id but no level, so it is an emergency case; its close must
        // post nothing.
        const auto model = pushCrisisScreen({{"crisis", true}, {"pattern_id", "2.1"}});
        model->close();
        // Gives any stray request time to reach the fake before the check.
        QTest::qWait(200);
        QVERIFY(m_backend->requests().isEmpty());
    }

    // Numbers go to the telephone handler as digits; web addresses only where UrlPolicy allows.
    void tilesOpenWhatTheySay_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QUrl>("opened");
        QTest::addColumn<QString>("route");

        // Written with spaces, brackets and a dash; the tel: URL keeps only the digits,
        // 88002000122.
        const QJsonObject emergency{{"crisis", true}, {"helpline", "8 (800) 2000-122"}};
        // An empty helpline falls back to the same default number.
        const QJsonObject calm{{"safety", true}, {"helpline", ""}};
        const QUrl mediator = DeploymentInfo::mediatorSignupUrl();
        QTest::newRow("psychologist") << emergency << 0 << QUrl() << "ConsultationInfoScreen";
        // When UrlPolicy refuses the mediator address, nothing is opened and the crisis screen
        // stays.
        QTest::newRow("mediator") << emergency << 1
                                  << (UrlPolicy::allowsFetching(mediator) ? mediator : QUrl())
                                  << crisisRoute;
        QTest::newRow("helpline written with separators")
            << emergency << 2 << QUrl("tel:88002000122") << crisisRoute;
        QTest::newRow("112") << emergency << 3 << QUrl("tel:112") << crisisRoute;
        QTest::newRow("breathing") << calm << 0 << QUrl() << "BreathInOutScreen";
        QTest::newRow("empty helpline: the default")
            << calm << 1 << QUrl("tel:88002000122") << crisisRoute;
    }

    void tilesOpenWhatTheySay()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(int, tile);
        QFETCH(QUrl, opened);
        QFETCH(QString, route);
        showUnderlyingScreen();
        const auto model = pushCrisisScreen(payload);

        model->activate(tile);

        // Exactly one URL or none: a tile never opens more than the row names.
        QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{opened});
        QCOMPARE(Navigator::instance()->currentRoute(), route);
    }

    void numberWithoutDigitsCallsNothing()
    {
        // call returns false for text with no digits and never invokes the opener.
        QVERIFY(!ExternalHandlers::call(QStringLiteral("нет номера")));
        QVERIFY(m_opened.isEmpty());
    }

    // The way a keyboard user meets the screen with the network off: focus on the first way to
    // get help, every tile and the cross reached with Tab and named for a screen reader, Esc and
    // Alt+Left refused, Enter acting.
    void keyboardAloneOffline()
    {
        // Every request fails, so the screen must work with no server answer.
        m_installation->useServer(
            QStringLiteral("http://127.0.0.1:%1/api").arg(TestInstallation::closedPort()));
        QQmlApplicationEngine engine;
        QQuickWindow *window = RootWindow::open(engine, QStringLiteral("AboutProjectScreen"));
        QVERIFY(window);
        window->resize(640, 600); // the last tiles lie below the edge until tabbed to
        bool closed = false;
        const QJsonObject payload{{"crisis", true}};
        // closed is set only when showFromPayload resumes, which happens after the screen closes.
        auto show = [&]() -> QCoro::Task<> {
            co_await SafetySupportScreen::showFromPayload(payload);
            closed = true;
        };
        const QCoro::Task<> task = show();
        // The first emergency tile takes focus as soon as the screen shows.
        QTRY_COMPARE(focusName(*window), emergencyTiles.first());
        // Until the page has slid in, the one under it still takes part in the tab chain.
        const QObject *routes = window->findChild<QObject *>(QStringLiteral("routes"));
        // Tab is pressed only after the routes object stops being busy.
        QTRY_VERIFY(!routes->property("busy").toBool());

        QStringList order{focusName(*window)};
        QStringList spoken{spokenName(*window)};
        // Four Tabs from the first tile pass the other three tiles and reach the cross, giving
        // five entries, each of which must be fully visible.
        for (int i = 0; i < emergencyTiles.size(); ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            order.append(focusName(*window));
            spoken.append(spokenName(*window));
            QVERIFY2(focusInView(*window), qPrintable(order.last()));
        }
        const QStringList expected = emergencyTiles + QStringList{"Закрыть"};
        QCOMPARE(order, expected);
        QCOMPARE(spoken, expected);

        // Esc and Alt+Left must both be refused: the route stays and the awaiting caller is not
        // resumed.
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
        QTest::qWait(50);
        QCOMPARE(Navigator::instance()->currentRoute(), crisisRoute);
        QVERIFY(!closed);

        // Wraps from the cross to the first tile; the next two Tabs reach the helpline tile.
        QTest::keyClick(window, Qt::Key_Tab); // round to the first tile
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focusName(*window), QStringLiteral("Позвонить 8-800-2000-122"));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(m_opened, QList<QUrl>{QUrl("tel:88002000122")});

        // Two Shift+Tabs go back to the first tile, whose Return opens the consultation screen.
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(Navigator::instance()->currentRoute(),
                     QStringLiteral("ConsultationInfoScreen"));
        // Esc is honoured on the consultation screen and returns to the crisis screen.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(Navigator::instance()->currentRoute(), crisisRoute);

        // The cross ends the tab chain, so one Shift+Tab from the restored focus reaches it.
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_COMPARE(focusName(*window), QStringLiteral("Закрыть"));
        QTest::keyClick(window, Qt::Key_Return);
        // Only the cross resumes showFromPayload, leaving the screen that was underneath.
        QTRY_VERIFY(closed);
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("AboutProjectScreen"));
    }
};

// Creates the application object that the QML engine and QQuickWindow need, then runs every
// private slot.
QTEST_MAIN(CrisisTest)
#include "tst_crisis.moc"
