#include "BackendFixture.h"
#include "QuickItems.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "screens/system/OfflineModeScreenModel.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "services/OfflineProgressQueue.h"
#include "utils/AwaitTask.h"
#include "widgets/AppConnectivityGateModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Imports the statically linked QML plugin, so that the qrc:/qt/qml module paths used by
// stripLeadsToOfflineMode and offlineScreenView can be found.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

// Replaces all probe targets with one loopback endpoint. As the tests use it, a listening port
// reads as online and a closed port as offline.
void probeAt(quint16 port)
{
    ConnectivityService::setTargets({{QStringLiteral("127.0.0.1"), port}});
}

// The strip text must match the QML exactly, character for character, because
// stripLeadsToOfflineMode waits for this exact string to become visible.
const QString stripText
    = QStringLiteral("Нет интернета. Включите сеть или откройте скачанные уроки.");

} // namespace

class ConnectivityTest : public QObject
{
    Q_OBJECT

private:
    // Owns the fake backend and the per-test installation. It is rebuilt in init and reset in
    // cleanup.
    std::unique_ptr<BackendFixture> m_installation;
    // Non-owning pointer into m_installation. It dangles once cleanup resets the fixture, so it is
    // only used between init and cleanup.
    FakeBackend *m_backend = nullptr; // m_installation's

private Q_SLOTS:
    // The Material style is set once, before any QML engine exists, because Qt Quick Controls
    // fixes the style when it first loads.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
        // A refused probe waits out its whole time limit; loopback needs far less.
        ConnectivityService::setConnectTimeLimit(std::chrono::milliseconds(500));
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
    }

    // With a listening probe the gate stays online. Once the listener closes, the gate turns
    // offline. When the listener comes back on the same port, the queued progress is sent only
    // after offline() has already become false.
    void gateFollowsTheNetworkAndSendsQueuedProgressFirst()
    {
        QTcpServer probe;
        // Port 0 lets the OS pick a free port. The same port number is needed later to reopen the
        // listener, because probeAt fixed the target.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probeAt(port);

        AppConnectivityGateModel gate;
        QList<bool> offlineWhileFlushing;
        // One queued progress entry for lesson 3 gives the return to online something to flush.
        awaitTask(OfflineProgressQueue::enqueue(3, QJsonObject{{"position_sec", 12}}));
        m_backend->on("POST", "/api/lessons/3/video-progress", FakeAnswer::json(200, {}));
        // The observer samples gate.offline() at the moment the flush request reaches the backend.
        // The final check needs every sample to be false, which shows the gate reports online
        // before it sends queued progress.
        m_backend->setArrivalObserver([&](const FakeRequest &request) {
            if (request.target == QStringLiteral("/api/lessons/3/video-progress"))
                offlineWhileFlushing.append(gate.offline());
        });
        // A 100 ms period fits several probes into the 400 ms wait below, so a single lucky probe
        // cannot hide a wrong state.
        gate.setPeriodMs(100);
        gate.setRouteId(Navigator::instance()->clearAndShow(QStringLiteral("MainShell")));
        QSignalSpy changes(&gate, &AppConnectivityGateModel::offlineChanged);

        // Online from the start: several probes, no strip, and nothing to flush.
        gate.start();
        QTest::qWait(400);
        QVERIFY(!gate.offline());
        QCOMPARE(changes.count(), 0);
        QVERIFY(offlineWhileFlushing.isEmpty());

        // Closing the listener makes probes get refused. With the 500 ms connect limit set in
        // init, the change should arrive well inside the 5 s timeout.
        probe.close();
        QTRY_VERIFY_WITH_TIMEOUT(gate.offline(), 5000);
        QVERIFY(offlineWhileFlushing.isEmpty());

        // The listener must come back on the same port, because the probe target was fixed by
        // probeAt above.
        QVERIFY(probe.listen(QHostAddress::LocalHost, port));
        QTRY_VERIFY_WITH_TIMEOUT(!gate.offline(), 5000);
        QVERIFY(!offlineWhileFlushing.isEmpty());
        QVERIFY(!offlineWhileFlushing.contains(false));
    }

    void retryWithoutNetworkStopsChecking()
    {
        // A closed port makes every probe fail, so the retry finds no network.
        probeAt(TestInstallation::closedPort());
        awaitTask(OfflineProgressQueue::enqueue(3, QJsonObject{{"position_sec", 12}}));
        auto *navigator = Navigator::instance();
        OfflineModeScreenModel screen;
        screen.setRouteId(navigator->clearAndShow(QStringLiteral("OfflineModeScreen"),
                                                  {{"showDownloads", true}}));
        QSignalSpy busy(&screen, &OfflineModeScreenModel::busyChanged);

        // The first retry sets busy at once. The second is dropped while the check runs, so
        // exactly two busy changes follow: true, then false.
        screen.retry();
        QVERIFY(screen.busy());
        screen.retry(); // ignored while the first check runs
        QTRY_VERIFY(!screen.busy());

        QCOMPARE(busy.count(), 2);
        // Without network the screen stays where it is, the queued entry is still pending, and no
        // request reached the backend at all.
        QCOMPARE(navigator->currentRoute(), QStringLiteral("OfflineModeScreen"));
        QCOMPARE(OfflineProgressQueue::pendingCount(), 1);
        QVERIFY(m_backend->requests().isEmpty());
    }

    void retryWithNetworkRestartsAtTheSplash_data()
    {
        // Each row gives the signed-in user as JSON (empty means nobody) and the route stack to
        // build before the offline screen.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("teen, from the strip") << QByteArray(R"({"id":7,"role":"teen"})")
                                              << QStringList{"MainShell", "OfflineModeScreen"};
        QTest::newRow("nobody signed in, from the splash")
            << QByteArray() << QStringList{"OfflineModeScreen"};
        QTest::newRow("social worker, from the splash")
            << QByteArray(R"({"id":8,"role":"social_worker"})") << QStringList{"OfflineModeScreen"};
        QTest::newRow("super administrator, from the splash")
            << QByteArray(R"({"id":9,"role":"admin","is_super_admin":true})")
            << QStringList{"OfflineModeScreen"};
    }

    // Whatever the user and however the offline screen was reached, a successful retry sends
    // queued progress while still on the offline screen. It then replaces the whole stack with the
    // partner splash.
    void retryWithNetworkRestartsAtTheSplash()
    {
        QFETCH(QByteArray, user);
        QFETCH(QStringList, stack);
        // An empty row leaves the fixture's sign-in state as it is.
        if (!user.isEmpty())
            AuthService::setCurrentUser(QJsonDocument::fromJson(user).object(), false);
        auto *navigator = Navigator::instance();
        navigator->clearAndShow(stack.first());
        // Routes after the first are pushed with showDownloads. A one-element stack pushes
        // nothing, so the offline screen is the root.
        for (const QString &route : stack.mid(1))
            navigator->push(route, {{"showDownloads", true}});
        OfflineModeScreenModel screen;
        screen.setRouteId(navigator->stack().last().id);

        // What the splash found while the network was away must not decide the next start.
        probeAt(TestInstallation::closedPort());
        QVERIFY(awaitTask(AppStatusService::evaluate()).offline);
        // The fake backend's own port accepts connections, so from here on probes succeed.
        probeAt(m_backend->port());
        m_backend->on("GET", "/api/app-status", FakeAnswer::json(200, QJsonObject{}));

        awaitTask(OfflineProgressQueue::enqueue(3, QJsonObject{{"position_sec", 12}}));
        m_backend->on("POST", "/api/lessons/3/video-progress", FakeAnswer::json(200, {}));
        QStringList routeWhileFlushing;
        m_backend->setArrivalObserver([&](const FakeRequest &request) {
            if (request.target == QStringLiteral("/api/lessons/3/video-progress"))
                routeWhileFlushing.append(navigator->currentRoute());
        });
        awaitTask(screen.runRetry());

        // Exactly one flush, seen while the offline screen was still current, means progress goes
        // out before navigation.
        QCOMPARE(routeWhileFlushing, QStringList{"OfflineModeScreen"});
        QCOMPARE(navigator->depth(), 1);
        QCOMPARE(navigator->currentRoute(), QStringLiteral("PartnerSplashScreen"));
        QVERIFY(!awaitTask(AppStatusService::evaluate()).offline);
        // Across the retry and the evaluate above, the backend saw exactly one app-status request.
        QCOMPARE(m_backend->requestsTo("GET", "/api/app-status").size(), 1);
    }

    // With a signed-in parent and a closed probe, the real shell shows the offline strip. Its
    // single offline button pushes OfflineModeScreen with showDownloads over MainShell, and
    // popping returns to the shell.
    void stripLeadsToOfflineMode()
    {
        AuthService::setCurrentUser(QJsonObject{{"id", 5}, {"role", "parent"}}, false);
        probeAt(TestInstallation::closedPort());
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(
            {{QStringLiteral("initialRoute"), QStringLiteral("MainShell")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        // The root object is the window. value(0) yields null if loading failed, which the QVERIFY
        // then reports.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);

        QTRY_VERIFY(QuickItems::visibleTexts(window->contentItem()).contains(stripText));
        const QList<QQuickItem *> offlineButtons
            = QuickItems::visibleItems(window->contentItem(), [](QQuickItem *i) {
                  return i->property("text").toString() == QStringLiteral("Офлайн")
                      && i->inherits("QQuickAbstractButton");
              });
        QCOMPARE(offlineButtons.size(), 1);
        // Invoking the clicked signal emits it directly, without synthesising mouse input.
        QMetaObject::invokeMethod(offlineButtons.first(), "clicked");

        auto *navigator = Navigator::instance();
        QCOMPARE(navigator->currentRoute(), QStringLiteral("OfflineModeScreen"));
        QCOMPARE(navigator->depth(), 2);
        QCOMPARE(navigator->stack().last().properties.value(QStringLiteral("showDownloads")),
                 QVariant(true));
        QTRY_VERIFY(QuickItems::visibleTexts(window->contentItem())
                        .contains(QStringLiteral("Скачанные уроки")));
        QVERIFY(navigator->pop());
        QCOMPARE(navigator->currentRoute(), QStringLiteral("MainShell"));
    }

    void offlineScreenView_data()
    {
        QTest::addColumn<bool>("showDownloads");
        QTest::newRow("with downloads") << true;
        QTest::newRow("without downloads") << false;
    }

    // The offline screen shows the downloads section only when showDownloads is set. Its check
    // button disables and shows the checking text while a probe to a closed port runs, then
    // re-enables.
    void offlineScreenView()
    {
        QFETCH(bool, showDownloads);
        probeAt(TestInstallation::closedPort());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(
            &engine, Navigator::instance()->screenUrl(QStringLiteral("OfflineModeScreen")));
        const quint64 routeId
            = Navigator::instance()->clearAndShow(QStringLiteral("OfflineModeScreen"));
        // createWithInitialProperties hands the new object to the caller, so the unique_ptr
        // deletes it when the test ends.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"routeId", routeId},
                                                   {"showDownloads", showDownloads},
                                                   {"width", 800},
                                                   {"height", 800}}));
        auto *screen = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(screen, qPrintable(component.errorString()));

        QStringList texts = QuickItems::visibleTexts(screen);
        QVERIFY(texts.contains(QStringLiteral("Нет подключения к интернету")));
        QCOMPARE(texts.contains(QStringLiteral("Скачанные уроки")), showDownloads);
        QVERIFY(texts.contains(QStringLiteral("Проверить подключение")));

        auto *check = screen->findChild<QQuickItem *>(QStringLiteral("CheckConnectionButton"));
        QVERIFY(check);
        QMetaObject::invokeMethod(check, "clicked");
        // The button turns disabled synchronously inside the click, before any probe result
        // arrives.
        QVERIFY(!check->isEnabled());
        QVERIFY(QuickItems::visibleTexts(screen).contains(QStringLiteral("Проверяем…")));
        // It re-enables only once the probe to the closed port has failed, within QTRY's default
        // timeout.
        QTRY_VERIFY(check->isEnabled());
        QVERIFY(QuickItems::visibleTexts(screen).contains(QStringLiteral("Проверить подключение")));
    }
};

QTEST_MAIN(ConnectivityTest)
#include "tst_connectivity.moc"
