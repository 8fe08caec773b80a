/*
 * Tests the app-status check. AppStatusInfo::fromAnswer turns a JSON answer, together with this
 * build's version and number, into an optional record. AppStatusService::evaluate fetches that
 * answer from a FakeBackend, falls back to the fixed unreachable or offline records, and caches
 * its result. Each case gets a fresh BackendFixture in init and a clock that reads m_now, so a
 * case moves time by changing m_now rather than by waiting. ConnectivityService's probe targets
 * are pointed at a closed port or at the fake backend's port to stand for no network or a working
 * one, and its target-text parser is checked on its own.
 */
#include "BackendFixture.h"
#include "config/ApiConfig.h"
#include "services/AppStatusService.h"
#include "services/ConnectivityService.h"
#include "utils/AwaitTask.h"
#include "utils/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class AppStatusTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt before and destroyed after every case, so routes and recorded requests set on the
    // backend never carry over from one case to the next.
    std::unique_ptr<BackendFixture> m_installation;
    // Borrowed pointer that init sets again for each case; it must not be used after cleanup.
    FakeBackend *m_backend = nullptr; // m_installation's
    // The time Clock reports during a case; the cache cases advance it with addSecs to cross the
    // cache's lifetime.
    QDateTime m_now{QDate(2026, 12, 15), QTime(9, 0)};

private Q_SLOTS:
    void init()
    {
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
        // The lambda captures this and reads m_now on every call, so a later change to m_now is
        // seen at once by the code under test.
        Clock::setSource([this] { return m_now; });
    }

    void cleanup() { m_installation.reset(); }

    void recordFromAnswer_data()
    {
        // answer is raw JSON text and buildNumber is this build's number; valid says whether
        // fromAnswer yields a record at all.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("buildNumber");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("updateRequired");

        QTest::newRow("min_build absent") << QByteArray("{}") << 1 << true << false << false;
        QTest::newRow("min_build 0")
            << QByteArray(R"({"min_build":0})") << 0 << true << false << false;
        // A build below min_build needs an update: 41 < 42 sets updateRequired, while 42 == 42 in
        // the next row does not.
        QTest::newRow("41 below 42")
            << QByteArray(R"({"min_build":42})") << 41 << true << false << true;
        QTest::newRow("42 equals 42")
            << QByteArray(R"({"min_build":42})") << 42 << true << false << false;
        // Maintenance is set only by the JSON boolean true; the number 1 leaves it false.
        QTest::newRow("maintenance only when true")
            << QByteArray(R"({"maintenance":1})") << 1 << true << false << false;
        QTest::newRow("maintenance and update")
            << QByteArray(R"({"maintenance":true,"min_build":9})") << 1 << true << true << true;
        // A field present with the wrong JSON type rejects the whole answer (an empty optional)
        // rather than being skipped, and the same holds for a changelog given as a string.
        QTest::newRow("min_build of the wrong type")
            << QByteArray(R"({"min_build":"42"})") << 1 << false << false << false;
        QTest::newRow("changelog not a list")
            << QByteArray(R"({"changelog":"всё новое"})") << 1 << false << false << false;
    }

    void recordFromAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, buildNumber);
        QFETCH(bool, valid);
        // The version string is fixed because these rows vary only the build number.
        const auto record = AppStatusInfo::fromAnswer(QJsonDocument::fromJson(answer).object(),
                                                      "1.0.0", buildNumber);
        QCOMPARE(record.has_value(), valid);
        // Rejected rows have no flags to compare.
        if (!record)
            return;
        QTEST(record->maintenance, "maintenance");
        QTEST(record->updateRequired, "updateRequired");
        // A record built from an answer is expected never to be marked offline.
        QVERIFY(!record->offline);
    }

    void fieldsAndDefaults()
    {
        // Changelog entries are kept as text: the number 3 becomes "3" and the empty string is
        // dropped, so four items go in and three come out.
        const QJsonObject answer{{"latest_version", "2.0"},
                                 {"changelog", QJsonArray{"Новое", "", 3, "Ещё"}}};
        const auto record = AppStatusInfo::fromAnswer(answer, "1.5", 15);
        QCOMPARE(record->latestVersion, QStringLiteral("2.0"));
        QCOMPARE(record->latestBuild, 15); // absent: this build's own number
        QCOMPARE(record->changelog, (QStringList{"Новое", "3", "Ещё"}));
        // Optional fields that are missing fall back: the maintenance message to the class default
        // and the Windows download link to a null string.
        QCOMPARE(record->maintenanceMessage, AppStatusInfo::defaultMaintenanceMessage);
        QCOMPARE(record->downloadWindows, QString());
    }

    void evaluateAsksPlainly()
    {
        // The status request is expected to go out bare, with no authorization or device header
        // and no body, as the checks on the first recorded request show.
        m_backend->on("GET", "/api/app-status",
                      FakeAnswer::json(200,
                                       QJsonObject{{"maintenance", true},
                                                   {"maintenance_message", "Работы до 18:00"}}));
        const AppStatusInfo status = awaitTask(AppStatusService::evaluate());
        QVERIFY(status.maintenance);
        QCOMPARE(status.maintenanceMessage, QStringLiteral("Работы до 18:00"));
        const auto request = m_backend->requests().value(0);
        QVERIFY(request.header("authorization").isEmpty());
        QVERIFY(request.header("x-client-device").isEmpty());
        QVERIFY(request.body.isEmpty());
    }

    void unusableAnswersMeanUnreachable_data()
    {
        // Each row is unusable in a different way: a server error, a non-JSON page, a JSON array
        // instead of an object, a field of the wrong type, and a body cut short.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::newRow("503") << FakeAnswer::json(503, QJsonObject{{"maintenance", false}});
        QTest::newRow("404 html") << FakeAnswer::html(404, "<html>not here</html>");
        QTest::newRow("array") << FakeAnswer::json(200, QJsonArray{});
        QTest::newRow("wrong type") << FakeAnswer::json(200, QJsonObject{{"latest_build", "new"}});
        QTest::newRow("cut") << FakeAnswer{200, {}, "{\"maintenance\":false}", 0, true};
    }

    void unusableAnswersMeanUnreachable()
    {
        QFETCH(FakeAnswer, answer);
        m_backend->on("GET", "/api/app-status", answer);
        // The result is compared whole with unreachableRecord, so no field of a failed answer
        // reaches the result.
        QCOMPARE(awaitTask(AppStatusService::evaluate()), AppStatusInfo::unreachableRecord());
    }

    void a4xxJsonAnswerIsParsed()
    {
        // Unlike the 503 row above, a 4xx status that carries a JSON object is still read as a
        // status answer.
        m_backend->on("GET", "/api/app-status",
                      FakeAnswer::json(404, QJsonObject{{"min_build", 0}}));
        const AppStatusInfo status = awaitTask(AppStatusService::evaluate());
        QVERIFY(!status.maintenance);
    }

    void noNetworkIsOfflineAndCached()
    {
        // With its only probe target on a closed port the connectivity check fails, and evaluate
        // returns offlineRecord.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});
        QCOMPARE(awaitTask(AppStatusService::evaluate()), AppStatusInfo::offlineRecord());
        // The network comes back, yet 100 seconds later the cached offline record is still
        // returned and no request reaches the backend, so an offline result is cached like any
        // other.
        ConnectivityService::setTargets({{QStringLiteral("127.0.0.1"), m_backend->port()}});
        m_now = m_now.addSecs(100);
        QVERIFY(awaitTask(AppStatusService::evaluate()).offline);
        QVERIFY(m_backend->requests().isEmpty());
    }

    void cacheLastsTwoMinutes()
    {
        m_backend->on("GET", "/api/app-status",
                      FakeAnswer::json(200, QJsonObject{{"latest_version", "3.0"}}));
        const AppStatusInfo first = awaitTask(AppStatusService::evaluate());
        // At 60 s two more calls are served from the cache, leaving one request in total. At 130
        // s, past the two minutes the case name gives, a second request goes out, and dropCache
        // forces a third at once.
        m_now = m_now.addSecs(60);
        QCOMPARE(awaitTask(AppStatusService::evaluate()), first);
        QCOMPARE(awaitTask(AppStatusService::evaluate()).latestVersion, QStringLiteral("3.0"));
        QCOMPARE(m_backend->requests().size(), 1);
        m_now = m_now.addSecs(70);
        awaitTask(AppStatusService::evaluate());
        QCOMPARE(m_backend->requests().size(), 2);
        AppStatusService::dropCache();
        awaitTask(AppStatusService::evaluate());
        QCOMPARE(m_backend->requests().size(), 3);
    }

    void probeTriesTheNextTarget()
    {
        // The first target refuses connections, so hasInternet can succeed only by moving on to
        // the second, the fake backend's listening port.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()},
             {QStringLiteral("127.0.0.1"), m_backend->port()}});
        QVERIFY(awaitTask(ConnectivityService::hasInternet()));
    }

    void probeTargetsParse_data()
    {
        // Targets are semicolon-separated host:port pairs. Spaces around the parts are tolerated,
        // but a missing port, port 0, a port above 65535 and empty text are all rejected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two") << "8.8.8.8:53;1.1.1.1:53" << true;
        QTest::newRow("one with blanks") << " 127.0.0.1 : 9000 " << true;
        QTest::newRow("no port") << "8.8.8.8" << false;
        QTest::newRow("port 0") << "8.8.8.8:0" << false;
        QTest::newRow("port too big") << "8.8.8.8:70000" << false;
        QTest::newRow("empty") << "" << false;
    }

    void probeTargetsParse()
    {
        QFETCH(QString, text);
        QList<ConnectivityService::Target> targets;
        // Only the returned flag is checked; the parsed list is not looked at.
        QTEST(ConnectivityService::parseTargets(text, &targets), "valid");
    }
};

QTEST_GUILESS_MAIN(AppStatusTest)
#include "tst_appstatus.moc"
