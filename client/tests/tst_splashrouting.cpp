/*
 * Drives the partner splash screen's routing against a fake backend and checks which single screen
 * it leaves on the navigation stack. A World describes the status answer, reachability, the stored
 * session and the server's answer about it. prepare() writes that into the fake backend, the
 * connectivity targets, the credential store and the settings; runSplash() then runs the splash's
 * route coroutine to its end. Each test gets a fresh BackendFixture, and cleanup also resets the
 * deferred-start queue. Further tests cover what gate screens receive, when queued progress is
 * sent, late session refusals, abandoned splashes and waiting for the deferred session read.
 */
#include "BackendFixture.h"
#include "app/DeferredStart.h"
#include "app/Navigator.h"
#include "config/ApiConfig.h"
#include "screens/PartnerSplashScreenModel.h"
#include "services/ApiService.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "services/OfflineProgressQueue.h"
#include "services/OnboardingService.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "utils/AwaitTask.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QTest>

// How the splash finds the world: the status answer, the network, the stored session and
// the server's view of it.
struct World
{
    // Defaults describe an online first start: an empty status object, no stored session, and a
    // 401 from /api/auth/me.
    FakeAnswer status = FakeAnswer::json(200, QJsonObject{});
    bool online = true;
    QByteArray storedUser; // empty: no stored session at all
    FakeAnswer me = FakeAnswer::json(401, QJsonObject{{"message", "Сессия истекла"}});
    bool onboardingDone = false;
};
Q_DECLARE_METATYPE(World)

namespace {

// Wraps a stored-user JSON into the {"user": ...} body of a 200 answer.
FakeAnswer userAnswer(const QByteArray &user)
{
    return FakeAnswer::json(200, QJsonObject{{"user", QJsonDocument::fromJson(user).object()}});
}

const QByteArray teen = R"({"id":7,"role":"teen","email":"teen@tivola.example"})";
const QByteArray worker = R"({"id":8,"role":"social_worker"})";
const QByteArray admin = R"({"id":9,"role":"social_worker","is_super_admin":true})";

} // namespace

class SplashRoutingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    FakeBackend *m_backend = nullptr; // m_installation's

    void prepare(const World &world)
    {
        m_backend->on("GET", "/api/app-status", world.status);
        m_backend->on("GET", "/api/auth/me", world.me);
        // Offline points the connectivity probe at a closed port and moves the API base URL there
        // too, so both the probe and any request fail.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"),
              world.online ? m_backend->port() : TestInstallation::closedPort()}});
        if (!world.online)
            QVERIFY(ApiConfig::setBaseUrl(
                QStringLiteral("http://127.0.0.1:%1/api").arg(TestInstallation::closedPort())));
        // An empty storedUser writes nothing, leaving neither a token nor a user setting.
        if (!world.storedUser.isEmpty()) {
            awaitTask(m_installation->credentials().write(QStringLiteral("token"),
                                                          QStringLiteral("tok")));
            AppSettings::setText(QStringLiteral("user"), QString::fromUtf8(world.storedUser));
            // markComplete runs while the stored user is current, and AuthService is then reset so
            // the splash starts with nobody signed in.
            if (world.onboardingDone) {
                AuthService::setCurrentUser(QJsonDocument::fromJson(world.storedUser).object(),
                                            false);
                OnboardingService::markComplete();
                AuthService::reset();
            }
        }
    }

    // The splash's routing, run to its end without the start delay.
    static void runSplash()
    {
        PartnerSplashScreenModel splash;
        splash.setStartDelayMs(0);
        splash.setRouteId(
            Navigator::instance()->clearAndShow(QStringLiteral("PartnerSplashScreen")));
        awaitTask(splash.route());
    }

private Q_SLOTS:
    void init()
    {
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
    }

    void cleanup()
    {
        // DeferredStart is a singleton that outlives each test; resetting it drops work a test
        // deferred, such as the session read below.
        DeferredStart::instance()->reset();
        m_installation.reset();
    }

    void routes_data()
    {
        QTest::addColumn<World>("world");
        QTest::addColumn<QString>("expectedRoute");
        // Compared with the final entry's showDownloads property; an empty QVariant expects the
        // property to be unset.
        QTest::addColumn<QVariant>("showDownloads");

        World w;
        QTest::newRow("first start") << w << "LoginScreen" << QVariant();

        // w = {} restores the defaults between rows; a row that skips it builds on the previous
        // one, as "teen, onboarded" does.
        w = {};
        w.status = FakeAnswer::json(200, QJsonObject{{"maintenance", true}, {"min_build", 999}});
        // With both maintenance and a min_build present, maintenance is expected to win over the
        // update.
        QTest::newRow("maintenance before update") << w << "MaintenanceScreen" << QVariant();

        w = {};
        w.status = FakeAnswer::html(502, "<html>Bad gateway</html>");
        // A non-JSON 502 status answer is treated as maintenance as well.
        QTest::newRow("server down") << w << "MaintenanceScreen" << QVariant();

        w = {};
        w.status = FakeAnswer::json(200, QJsonObject{{"min_build", 999}});
        QTest::newRow("update required") << w << "ForceUpdateScreen" << QVariant();

        w = {};
        w.online = false;
        w.storedUser = teen;
        // Offline, the only expected difference a stored session makes is showDownloads true
        // rather than false.
        QTest::newRow("offline with session") << w << "OfflineModeScreen" << QVariant(true);

        w = {};
        w.online = false;
        QTest::newRow("offline without session") << w << "OfflineModeScreen" << QVariant(false);

        w = {};
        w.storedUser = teen;
        // A stored session met by the default 401 ends at the login screen.
        QTest::newRow("rejected session") << w << "LoginScreen" << QVariant();

        w = {};
        w.storedUser = teen;
        w.me = userAnswer(teen);
        QTest::newRow("teen, first time") << w << "MascotOnboardingScreen" << QVariant();

        w.onboardingDone = true;
        QTest::newRow("teen, onboarded") << w << "MainShell" << QVariant();

        w = {};
        w.storedUser = worker;
        w.me = userAnswer(worker);
        QTest::newRow("social worker") << w << "SocialWorkerShell" << QVariant();

        w = {};
        w.storedUser = worker;
        w.me = userAnswer(admin);
        // The stored record says social worker but the server's answer has is_super_admin, so the
        // route follows the server's answer.
        QTest::newRow("super administrator with a worker's role")
            << w << "SuperAdminShell" << QVariant();

        w = {};
        w.storedUser = teen;
        w.me = FakeAnswer::json(500, QJsonObject{{"message", "Сбой"}});
        w.onboardingDone = true;
        // A 500 does not refuse the session: the stored, onboarded user is expected to be let into
        // MainShell.
        QTest::newRow("server cannot confirm, stored user") << w << "MainShell" << QVariant();
    }

    void routes()
    {
        QFETCH(World, world);
        QFETCH(QString, expectedRoute);
        QFETCH(QVariant, showDownloads);
        prepare(world);

        runSplash();

        auto *navigator = Navigator::instance();
        QCOMPARE(navigator->currentRoute(), expectedRoute);
        // Depth 1 checks that the splash replaced itself rather than pushing its target above it.
        QCOMPARE(navigator->depth(), 1);
        QCOMPARE(navigator->stack().last().properties.value(QStringLiteral("showDownloads")),
                 showDownloads);
    }

    void gateScreensReceiveTheStatus()
    {
        World world;
        world.status
            = FakeAnswer::json(200, QJsonObject{{"min_build", 999}, {"latest_version", "2.1"}});
        prepare(world);
        runSplash();
        const auto status = Navigator::instance()
                                ->stack()
                                .last()
                                .properties.value("status")
                                .value<AppStatusInfo>();
        QCOMPARE(status.latestVersion, QStringLiteral("2.1"));
    }

    void queuedProgressIsSentBeforeTheHomeOpens()
    {
        World world;
        world.storedUser = teen;
        world.me = userAnswer(teen);
        prepare(world);
        // Progress for lesson 4 is queued before the splash runs; the observer records the route
        // current when the backend receives the POST, which must still be the splash, and
        // afterwards the queue must be empty.
        awaitTask(OfflineProgressQueue::enqueue(4, QJsonObject{{"position_sec", 30}}));
        QStringList routesAtFlush;
        m_backend->setArrivalObserver([&routesAtFlush](const FakeRequest &request) {
            if (request.target == QStringLiteral("/api/lessons/4/video-progress"))
                routesAtFlush.append(Navigator::instance()->currentRoute());
        });
        m_backend->on("POST", "/api/lessons/4/video-progress", FakeAnswer::json(200, {}));
        runSplash();
        QCOMPARE(routesAtFlush, QStringList{QStringLiteral("PartnerSplashScreen")});
        QCOMPARE(OfflineProgressQueue::pendingCount(), 0);
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MascotOnboardingScreen"));
    }

    // The server refuses the stored session only after the sign-in has stopped waiting and
    // let the user in with the stored record: that refusal must not empty the session behind
    // the shell.
    void lateRefusalCannotEndTheSession()
    {
        World world;
        world.storedUser = teen;
        world.onboardingDone = true;
        // The 401 from /api/auth/me arrives 500 ms after the session check's time limit, so the
        // splash stops waiting and uses the stored, onboarded user.
        world.me.delayMs = int(AuthService::sessionCheckTimeLimit.count()) + 500;
        prepare(world);
        runSplash();
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MainShell"));

        QTest::qWait(1000); // past the moment the refusal is sent
        // The late 401 must leave the current user and the logged-in state in place.
        QVERIFY(AuthService::currentUser());
        QVERIFY(ApiService::isLoggedIn());
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MainShell"));
    }

    void leavesNothingBehindWhenNoLongerShown()
    {
        World world;
        world.storedUser = teen;
        world.me = userAnswer(teen);
        prepare(world);
        auto *navigator = Navigator::instance();
        PartnerSplashScreenModel splash;
        // A 50 ms start delay leaves time to replace the splash before its routing begins; once it
        // is gone, it must neither navigate nor send any request.
        splash.setStartDelayMs(50);
        splash.setRouteId(navigator->clearAndShow(QStringLiteral("PartnerSplashScreen")));
        splash.start();
        navigator->clearAndShow(QStringLiteral("AboutProjectScreen"));
        QTest::qWait(500);
        QCOMPARE(navigator->currentRoute(), QStringLiteral("AboutProjectScreen"));
        QVERIFY(m_backend->requests().isEmpty());
    }

    // The program reads the stored session only after its first frame, and a credential store
    // may be slow: the splash asks the server nothing before that read has ended.
    void waitsForTheSessionReadAfterTheFirstFrame()
    {
        World world;
        world.storedUser = teen;
        world.me = userAnswer(teen);
        prepare(world);
        ApiService::reset(); // nothing read yet, as at the first frame
        qsizetype requestsBeforeTheRead = -1;
        // The deferred work sleeps 200 ms, reads the session via ApiService::init and records how
        // many requests the backend had received by then; 0 means the splash waited for that read
        // before asking the server anything.
        DeferredStart::instance()->defer([this, &requestsBeforeTheRead]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
            co_await ApiService::init();
            requestsBeforeTheRead = m_backend->requests().size();
        });
        runSplash();
        QCOMPARE(requestsBeforeTheRead, 0);
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MascotOnboardingScreen"));
    }
};

QTEST_GUILESS_MAIN(SplashRoutingTest)
#include "tst_splashrouting.moc"
