// GET /api/app-status and the rules for the settings behind it.

#include "HttpClient.h"
#include "TestBackend.h"

#include "appstatus/AppSettings.h"

#include <QJsonArray>
#include <QTest>

class AppStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The endpoint is fetched with no authorization header, so this shows that app status is
    // answered without any sign-in.
    void answersStoredSettingsWithoutToken()
    {
        TestBackend backend;
        HttpClient client(backend.port());

        // With no settings stored, the answer is still 200, with an empty object rather than a
        // null body or an error.
        const HttpResult empty = client.get(QStringLiteral("/api/app-status"));
        QCOMPARE(empty.status, 200);
        QCOMPARE(empty.json(), QJsonObject()); // nothing stored: the client keeps its defaults

        // The settings are written straight into the backend's database, not over HTTP, the way an
        // operator change would land.
        const AppSettings settings(backend.database());
        settings.set(QStringLiteral("maintenance"), true);
        settings.set(QStringLiteral("min_build"), 3);
        settings.set(QStringLiteral("changelog"), QJsonArray{QStringLiteral("Исправлены ошибки.")});
        // The answer is kept for a moment, so a change reaches clients within seconds.
        const QJsonObject expected{
            {QStringLiteral("maintenance"), true},
            {QStringLiteral("min_build"), 3},
            {QStringLiteral("changelog"), QJsonArray{QStringLiteral("Исправлены ошибки.")}},
        };
        // QTRY_COMPARE_WITH_TIMEOUT asks again until the body matches or 5000 ms pass, so an empty
        // answer cached by the first request may expire before the check fails.
        QTRY_COMPARE_WITH_TIMEOUT(client.get(QStringLiteral("/api/app-status")).json(), expected,
                                  5000);
    }

    // set stores 7 for latest_build. setIfMissing then leaves that 7 in place because the key
    // exists, but adds latest_version because it is absent. stored() must hold exactly those two
    // keys.
    void seedNeverOverwritesAStoredValue()
    {
        TestBackend backend;
        const AppSettings settings(backend.database());
        settings.set(QStringLiteral("latest_build"), 7);
        settings.setIfMissing(QStringLiteral("latest_build"), 1);
        settings.setIfMissing(QStringLiteral("latest_version"), QStringLiteral("1.0.0"));
        QCOMPARE(settings.stored(),
                 (QJsonObject{{QStringLiteral("latest_build"), 7},
                              {QStringLiteral("latest_version"), QStringLiteral("1.0.0")}}));
    }

    // Each row gives a key, the raw text an operator typed, whether it is accepted, and the parsed
    // value expected. Rejected rows carry a null QJsonValue that is never compared.
    void operatorValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("flag") << "maintenance"
                              << "true" << true << QJsonValue(true);
        QTest::newRow("flag as a word") << "maintenance"
                                        << "yes" << false << QJsonValue();
        QTest::newRow("whole number") << "min_build"
                                      << "12" << true << QJsonValue(12);
        QTest::newRow("fraction") << "latest_build"
                                  << "1.5" << false << QJsonValue();
        QTest::newRow("plain version text")
            << "latest_version"
            << "1.0.2" << true << QJsonValue(QStringLiteral("1.0.2"));
        // Parsing depends on the key: for latest_version the digits "2" stay the text "2" rather
        // than becoming the number 2.
        QTest::newRow("digits stay text") << "latest_version"
                                          << "2" << true << QJsonValue(QStringLiteral("2"));
        // Surrounding double quotes are stripped, leaving the bare text.
        QTest::newRow("quoted text")
            << "maintenance_message"
            << "\"Скоро вернёмся\"" << true << QJsonValue(QStringLiteral("Скоро вернёмся"));
        QTest::newRow("empty address") << "download_windows"
                                       << "" << true << QJsonValue(QString());
        QTest::newRow("list of texts")
            << "changelog"
            << R"(["а","б"])" << true
            << QJsonValue(QJsonArray{QStringLiteral("а"), QStringLiteral("б")});
        // A changelog list is refused unless every entry is text.
        QTest::newRow("list of numbers") << "changelog"
                                         << "[1]" << false << QJsonValue();
        QTest::newRow("unknown key") << "theme"
                                     << "1" << false << QJsonValue();
    }

    void operatorValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QJsonValue, value);
        // fromOperatorText turns the text into a value chosen by the key, and problemWith then
        // judges that value. A row counts as accepted exactly when no problem comes back.
        const QJsonValue parsed = AppSettings::fromOperatorText(key, text);
        const std::optional<QString> problem = AppSettings::problemWith(key, parsed);
        // A rejected value must produce a problem message that names the offending key.
        QCOMPARE(!problem.has_value(), accepted);
        if (accepted)
            QCOMPARE(parsed, value);
        else
            QVERIFY(problem->contains(key));
    }
};

// QTEST_GUILESS_MAIN gives the tests a core application and event loop with no GUI, which the HTTP
// calls and QTRY_ waits rely on.
QTEST_GUILESS_MAIN(AppStatusTest)
#include "tst_appstatus.moc"
