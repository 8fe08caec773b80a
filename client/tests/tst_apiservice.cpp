/*
 * Tests ApiService against the fake backend: how answers turn into JSON objects or ApiException
 * messages, the headers and device description sent with calls, bodies on DELETE, downloads,
 * transport failures and time limits, token storage, the client id and which base URLs are
 * accepted. Each test gets a fresh BackendFixture from init(). startWithToken() optionally writes
 * a token into the credential store before ApiService::init(), so each test controls what the
 * service finds when it starts.
 */
#include "BackendFixture.h"
#include "config/ApiConfig.h"
#include "net/HttpTransport.h"
#include "services/ApiService.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "utils/AwaitTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

class ApiServiceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    FakeBackend *m_backend = nullptr; // m_installation's

    // A null string writes nothing, but a blank one is written as it is, so tokenLifecycle can
    // check what init() does with a blank stored token.
    void startWithToken(const QString &token)
    {
        if (!token.isNull())
            awaitTask(m_installation->credentials().write(QStringLiteral("token"), token));
        awaitTask(ApiService::init());
    }

private Q_SLOTS:
    void init()
    {
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
    }

    void cleanup() { m_installation.reset(); }

    void answerHandling_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QByteArray>("expectedJson"); // empty when an error is expected
        QTest::addColumn<QString>("expectedMessage");
        QTest::addColumn<int>("expectedStatus");

        // Empty 200 and 204 answers both give an empty object; a JSON array or bare number is
        // wrapped under "raw".
        QTest::newRow("200 empty body") << FakeAnswer::text(200, "", "application/json")
                                        << QByteArray("{}") << QString() << 200;
        // The fields are status, headers, body, a delay (1500 ms in timeLimitCoversTheWholeCall)
        // and the flag the /cut route sets.
        QTest::newRow("204") << FakeAnswer{204, {}, {}, 0, false} << QByteArray("{}") << QString()
                             << 204;
        QTest::newRow("array becomes raw") << FakeAnswer::json(200, QJsonArray{1, 2})
                                           << QByteArray(R"({"raw":[1,2]})") << QString() << 200;
        QTest::newRow("bare number becomes raw") << FakeAnswer::text(200, "42", "application/json")
                                                 << QByteArray(R"({"raw":42})") << QString() << 200;
        // With no charset given, the JSON body is read as UTF-8.
        QTest::newRow("utf-8 json without charset")
            << FakeAnswer::text(200, R"({"name":"Ёжик"})", "application/json")
            << QByteArray(R"({"name":"Ёжик"})") << QString() << 200;
        QTest::newRow("401 message")
            << FakeAnswer::json(401, QJsonObject{{"message", "Нет доступа"}}) << QByteArray()
            << QStringLiteral("Нет доступа") << 401;
        // When both keys are present, "message" is taken over "error".
        QTest::newRow("message before error")
            << FakeAnswer::json(400, QJsonObject{{"error", "второе"}, {"message", "первое"}})
            << QByteArray() << QStringLiteral("первое") << 400;
        QTest::newRow("422 error only")
            << FakeAnswer::json(422, QJsonObject{{"error", "Неверный код"}}) << QByteArray()
            << QStringLiteral("Неверный код") << 422;
        // An empty error body gives the generic message, with the status kept.
        QTest::newRow("500 empty body")
            << FakeAnswer::text(500, "", "application/json") << QByteArray()
            << QStringLiteral("Произошла ошибка") << 500;
        // An HTML page is never shown: 502 gets the unavailable text, other statuses the status
        // code in brackets.
        QTest::newRow("502 html") << FakeAnswer::html(502, "<html><body>Bad gateway</body></html>")
                                  << QByteArray()
                                  << QStringLiteral("Сервер временно недоступен. Попробуйте позже.")
                                  << 502;
        QTest::newRow("404 html") << FakeAnswer::html(404, "<!DOCTYPE html><html></html>")
                                  << QByteArray() << QStringLiteral("Ошибка сервера (404)") << 404;
        // Leading blank lines still mark the body as HTML, and HTML counts as an error even with
        // status 200.
        QTest::newRow("200 html after blank lines")
            << FakeAnswer::html(200, "\n\n   <!DOCTYPE html><html></html>") << QByteArray()
            << QStringLiteral("Ошибка сервера (200)") << 200;
        // Text that is neither JSON nor HTML and broken JSON both give the same parse-failure
        // message.
        QTest::newRow("500 neither json nor html")
            << FakeAnswer::text(500, "Internal failure") << QByteArray()
            << QStringLiteral("Не удалось обработать ответ сервера") << 500;
        QTest::newRow("200 broken json")
            << FakeAnswer::text(200, "{\"a\":", "application/json") << QByteArray()
            << QStringLiteral("Не удалось обработать ответ сервера") << 200;
        // No Content-Type and a body that is not valid UTF-8; the row expects it read as Latin-1.
        QTest::newRow("latin-1 without content type")
            << FakeAnswer{400, {}, QByteArray("{\"message\":\"caf\xe9\"}"), 0, false}
            << QByteArray() << QStringLiteral("café") << 400;
        // A charset named in Content-Type is used to decode the body.
        QTest::newRow("named charset")
            << FakeAnswer::text(400, QByteArray("{\"message\":\"\xcf\xf0\xe8\xe2\xe5\xf2\"}"),
                                "application/json; charset=windows-1251")
            << QByteArray() << QStringLiteral("Привет") << 400;
    }

    void answerHandling()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QByteArray, expectedJson);
        QFETCH(QString, expectedMessage);
        QFETCH(int, expectedStatus);
        m_backend->on("GET", "/api/probe", answer);
        startWithToken({});

        // Each row must end on exactly one path: a result only when expectedJson is set, an
        // ApiException only when it is empty.
        try {
            const QJsonObject result = awaitTask(ApiService::get(QStringLiteral("/probe")));
            QVERIFY2(!expectedJson.isEmpty(), "expected an ApiException");
            QCOMPARE(result, QJsonDocument::fromJson(expectedJson).object());
        } catch (const ApiException &error) {
            QVERIFY2(expectedJson.isEmpty(), qPrintable(error.message()));
            QCOMPARE(error.message(), expectedMessage);
            QCOMPARE(error.statusCode(), expectedStatus);
        }
    }

    void jsonCallsCarryHeadersAndDevice()
    {
        m_backend->on("GET", "/api/me", FakeAnswer::json(200, QJsonObject{}));
        m_backend->on("POST", "/api/things", FakeAnswer::json(200, QJsonObject{}));
        // The stored token has spaces and a newline around it; the header below must carry it
        // trimmed.
        startWithToken(QStringLiteral("  secret-token \n"));

        awaitTask(ApiService::get(QStringLiteral("/me")));
        awaitTask(
            ApiService::post(QStringLiteral("/things"),
                             {{"name", "x"}, {"device_info", QJsonObject{{"forged", true}}}}));

        // value(0) gives an empty request when none was recorded, so the checks fail instead of
        // reading past the list.
        const auto get = m_backend->requestsTo("GET", "/api/me").value(0);
        QCOMPARE(get.header("content-type"), QByteArray("application/json"));
        QCOMPARE(get.header("authorization"), QByteArray("Bearer secret-token"));
        QVERIFY(get.body.isEmpty());
        // The device description: exactly four fields, in this order, as compact JSON.
        const QByteArray device = get.header("x-client-device");
        // Anchored at both ends, so any extra, missing or reordered field fails the match.
        QVERIFY2(
            QRegularExpression(
                R"(^\{"client_id":"\d+-windows","platform":"windows","os_version":"[^"]*","locale":"[^"]*"\}$)")
                .match(QString::fromUtf8(device))
                .hasMatch(),
            device.constData());

        const QJsonObject posted = m_backend->requestsTo("POST", "/api/things").value(0).jsonBody();
        QCOMPARE(posted.value("name").toString(), QStringLiteral("x"));
        QCOMPARE(posted.value("device_info").toObject(), ApiService::deviceInfo());
        const QByteArray rawBody = m_backend->requestsTo("POST", "/api/things").value(0).body;
        // The posted device_info is serialised byte for byte like the header and comes last in the
        // body.
        QVERIFY2(rawBody.endsWith(",\"device_info\":" + device + "}"), rawBody.constData());
    }

    void deleteSendsBodyOnlyWhenGiven()
    {
        m_backend->on("DELETE", "/api/items/1", FakeAnswer::json(200, QJsonObject{}));
        startWithToken({});
        awaitTask(ApiService::del(QStringLiteral("/items/1")));
        // The first delete has no body and the second has one; the service adds device_info to it.
        awaitTask(ApiService::del(QStringLiteral("/items/1"), QJsonObject{{"reason", "spam"}}));

        const auto requests = m_backend->requestsTo("DELETE", "/api/items/1");
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).body.isEmpty());
        QCOMPARE(requests.at(1).jsonBody().value("reason").toString(), QStringLiteral("spam"));
        QVERIFY(requests.at(1).jsonBody().contains("device_info"));
        // No token was stored, so no authorization header is sent.
        QVERIFY(requests.at(0).header("authorization").isEmpty());
    }

    void downloadErrors_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("expectedMessage");

        // Download errors use their own texts: an HTML page gives the status in brackets, and a
        // non-object JSON or empty body gives the bare generic message.
        QTest::newRow("403 json message")
            << FakeAnswer::json(403, QJsonObject{{"message", "Нет прав на файл"}})
            << QStringLiteral("Нет прав на файл");
        QTest::newRow("500 html page") << FakeAnswer::html(500, "<html>oops</html>")
                                       << QStringLiteral("Произошла ошибка (500)");
        QTest::newRow("404 json array")
            << FakeAnswer::json(404, QJsonArray{1}) << QStringLiteral("Произошла ошибка");
        QTest::newRow("410 empty")
            << FakeAnswer::text(410, "") << QStringLiteral("Произошла ошибка");
    }

    void downloadErrors()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, expectedMessage);
        m_backend->on("GET", "/api/file", answer);
        startWithToken({});
        try {
            awaitTask(ApiService::download(QStringLiteral("/file")));
            QFAIL("expected an ApiException");
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), expectedMessage);
        }
    }

    void downloadReturnsBytesAndHeaders()
    {
        m_backend->on("GET", "/api/certificates/7/pdf",
                      FakeAnswer::text(200, QByteArray("%PDF-1.4\x00\x01", 10), "application/pdf"));
        startWithToken(QStringLiteral("t"));
        const HttpResponse response
            = awaitTask(ApiService::download(QStringLiteral("/certificates/7/pdf")));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body.size(), 10);
        QCOMPARE(response.header("content-type"), QByteArray("application/pdf"));
        const auto request = m_backend->requests().value(0);
        // Downloads ask for any type and send no content-type, unlike the JSON calls.
        QCOMPARE(request.header("accept"), QByteArray("*/*"));
        QVERIFY(request.header("content-type").isEmpty());
        QCOMPARE(request.header("authorization"), QByteArray("Bearer t"));
    }

    void transportFailuresAreNotApiExceptions()
    {
        // Nothing listens on the closed port, so the call fails before any HTTP answer and must
        // throw TransportError rather than ApiException.
        QVERIFY(ApiConfig::setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1/api").arg(TestInstallation::closedPort())));
        startWithToken({});
        QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(ApiService::get(QStringLiteral("/x"))));

        m_backend->on(
            "GET", "/api/cut",
            FakeAnswer{200, {{"Content-Type", "application/json"}}, "{\"a\":1234567}", 0, true});
        // Points the service back at the backend so the cut answer can be reached.
        QVERIFY(ApiConfig::setBaseUrl(m_backend->baseUrl()));
        QVERIFY_THROWS_EXCEPTION(TransportError,
                                 awaitTask(ApiService::get(QStringLiteral("/cut"))));
    }

    void timeLimitCoversTheWholeCall()
    {
        // A slow answer that never stays silent long enough for an inactivity timer.
        m_backend->on("GET", "/api/slow", FakeAnswer{200, {}, "{}", 1500, false});
        QNetworkRequest request(QUrl(m_backend->baseUrl() + QStringLiteral("/slow")));
        try {
            // The limit passed to send() bounds the whole call, so the error must report a
            // time-out.
            awaitTask(HttpTransport::send(request, "GET", {}, 300ms));
            QFAIL("expected a time-out");
        } catch (const TransportError &error) {
            QVERIFY(error.timedOut());
        }
    }

    void tokenLifecycle()
    {
        // A blank stored token does not log in, and init() leaves no token in the store.
        startWithToken(QStringLiteral("   "));
        QVERIFY(!ApiService::isLoggedIn());
        QVERIFY(
            !awaitTask(m_installation->credentials().read(QStringLiteral("token"))).has_value());

        // Setting a blank token also leaves the service logged out.
        awaitTask(ApiService::setToken(QStringLiteral("  ")));
        QVERIFY(!ApiService::isLoggedIn());

        awaitTask(ApiService::setToken(QStringLiteral(" abc ")));
        QVERIFY(ApiService::isLoggedIn());
        // The stored token is the trimmed value.
        QCOMPARE(*awaitTask(m_installation->credentials().read(QStringLiteral("token"))),
                 QStringLiteral("abc"));
        // Settings are flushed first so the file holds everything written; when the file cannot be
        // opened the check is skipped.
        AppSettings::sync();
        QFile settingsFile(m_installation->settingsPath());
        if (settingsFile.open(QIODevice::ReadOnly))
            QVERIFY2(!settingsFile.readAll().contains("abc"),
                     "the token must never reach the settings file");

        // Clearing logs out and removes the token from the store.
        awaitTask(ApiService::clearToken());
        QVERIFY(!ApiService::isLoggedIn());
        QVERIFY(
            !awaitTask(m_installation->credentials().read(QStringLiteral("token"))).has_value());
    }

    void clientIdSurvivesRestartsUntilTheStoreIsWiped()
    {
        startWithToken({});
        const QString first = ApiService::clientId();
        QVERIFY(first.endsWith(QStringLiteral("-windows")));
        QCOMPARE(ApiService::clientId(), first);
        QCOMPARE(ApiService::deviceInfo().value("client_id").toString(), first);
        awaitTask(ApiService::clearToken());
        // The id survives clearToken() and a restart while the client_id setting stays.
        m_installation->restart();
        awaitTask(ApiService::init());
        QCOMPARE(ApiService::clientId(), first);

        AppSettings::remove(QStringLiteral("client_id"));
        m_installation->restart();
        // A 2 ms wait before the id is made again; the check below needs the new id to differ from
        // the first.
        QTest::qWait(2);
        awaitTask(ApiService::init());
        QVERIFY(ApiService::clientId() != first);
    }

    void baseUrlMustBeHttpsUnlessLoopback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://api.example.org/api" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/api" << true;
        QTest::newRow("http localhost") << "http://localhost:8080/api" << true;
        QTest::newRow("http ipv6 loopback") << "http://[::1]:8080/api" << true;
        QTest::newRow("http remote") << "http://api.example.org/api" << false;
        QTest::newRow("http lookalike") << "http://127.0.0.1.example.org/api" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/api" << false;
        QTest::newRow("not a url") << "api" << false;
    }

    void baseUrlMustBeHttpsUnlessLoopback()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(ApiConfig::isAcceptable(url), accepted);
        // setBaseUrl() must give the same verdict as isAcceptable().
        QCOMPARE(ApiConfig::setBaseUrl(url), accepted);
    }
};

QTEST_GUILESS_MAIN(ApiServiceTest)
#include "tst_apiservice.moc"
