// The one place every request passes: route lookup, the access check, the JSON body, and the
// error answers, checked with a few routes of the test's own beside the real ones.

#include "HttpClient.h"
#include "TestBackend.h"

#include "http/ClientAddress.h"

#include <QRegularExpression>
#include <QTest>
#include <QtConcurrent>

#include <stdexcept>

class RoutingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The router callback lets this test register its own routes next to the real ones, such
        // as /api/auth/login and /api/app-status. Every counted test route shares the `reached`
        // handler, which echoes the parsed body and the `id` path parameter back as JSON.
        m_backend = std::make_unique<TestBackend>(ConnectionLimits{}, [this](Router &router) {
            const auto reached = [this](const ApiRequest &request) -> HandlerResult {
                // This counter is how the tests show that a refused request never reached a
                // handler. Only the routes added here increment it, so the real routes never move
                // it.
                ++m_handlerRuns;
                return ApiResponse::json(
                    {{QStringLiteral("body"), request.body},
                     {QStringLiteral("id"), request.pathParameters.value(QStringLiteral("id"))}});
            };
            // There is one route per Access level, so the access rows can hit each level with
            // tokens of different roles.
            router.add(HttpMethod::Get, QStringLiteral("/api/test/teen"), Access::Teen, reached);
            router.add(HttpMethod::Get, QStringLiteral("/api/test/parent"), Access::Parent,
                       reached);
            router.add(HttpMethod::Get, QStringLiteral("/api/test/staff"), Access::Staff, reached);
            router.add(HttpMethod::Get, QStringLiteral("/api/test/super"), Access::SuperAdmin,
                       reached);
            // The same `<id>` pattern is registered under GET, PUT and DELETE, so bodies sent with
            // PUT and DELETE are parsed and checked like a POST body.
            router.add(HttpMethod::Get, QStringLiteral("/api/test/items/<id>"), Access::Anonymous,
                       reached);
            router.add(HttpMethod::Put, QStringLiteral("/api/test/items/<id>"), Access::Anonymous,
                       reached);
            router.add(HttpMethod::Delete, QStringLiteral("/api/test/items/<id>"),
                       Access::Anonymous, reached);
            // This handler fails synchronously, while the next one returns a future that fails
            // later on a worker thread. Both must end as the same 500 answer.
            router.add(HttpMethod::Get, QStringLiteral("/api/test/throws"), Access::Anonymous,
                       [](const ApiRequest &) -> HandlerResult {
                           throw std::runtime_error("secret detail");
                       });
            router.add(HttpMethod::Get, QStringLiteral("/api/test/throws-later"), Access::Anonymous,
                       [](const ApiRequest &) -> HandlerResult {
                           return QtConcurrent::run(
                               []() -> ApiResponse { throw std::runtime_error("secret detail"); });
                       });
        });
        const QString password = QStringLiteral("pw");
        // tokenFor captures by reference: it adds a user, opens a session and returns the token.
        // The keys stored in m_tokens must match the `who` strings in the access rows exactly,
        // including "super admin" with a space and "social_worker" with an underscore.
        const auto tokenFor = [&](const QString &email, Role role, bool superAdmin) {
            return m_backend->openSession(m_backend->addUser(email, role, password, superAdmin));
        };
        m_tokens.insert(QStringLiteral("teen"),
                        tokenFor(QStringLiteral("t@x.example"), Role::Teen, false));
        m_tokens.insert(QStringLiteral("parent"),
                        tokenFor(QStringLiteral("p@x.example"), Role::Parent, false));
        m_tokens.insert(QStringLiteral("social_worker"),
                        tokenFor(QStringLiteral("w@x.example"), Role::SocialWorker, false));
        m_tokens.insert(QStringLiteral("moderator"),
                        tokenFor(QStringLiteral("m@x.example"), Role::Moderator, false));
        m_tokens.insert(QStringLiteral("admin"),
                        tokenFor(QStringLiteral("a@x.example"), Role::Admin, false));
        // The super admin is Role::Admin with the superAdmin flag set. The access rows show it
        // passes the super route but is refused on the parent route.
        m_tokens.insert(QStringLiteral("super admin"),
                        tokenFor(QStringLiteral("s@x.example"), Role::Admin, true));
        // The client is created last because it needs the port of the running backend.
        m_client = std::make_unique<HttpClient>(m_backend->port());
    }

    void cleanupTestCase()
    {
        // These are released in the reverse order of their creation in initTestCase.
        m_client.reset();
        m_backend.reset();
    }

    void unknownPathOrMethod_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString notFound = QStringLiteral("Ресурс не найден");
        const QString wrongMethod = QStringLiteral("Метод не поддерживается");
        QTest::newRow("unknown path")
            << QByteArray("GET") << QStringLiteral("/api/nothing") << 404 << notFound;
        QTest::newRow("outside /api")
            << QByteArray("GET") << QStringLiteral("/app-status") << 404 << notFound;
        // No normalisation happens: a trailing slash is not stripped, and `<id>` does not match an
        // empty segment, so both rows get a 404.
        QTest::newRow("trailing slash")
            << QByteArray("GET") << QStringLiteral("/api/auth/me/") << 404 << notFound;
        QTest::newRow("empty segment")
            << QByteArray("GET") << QStringLiteral("/api/test/items/") << 404 << notFound;
        // A known path with an unregistered method gives 405, not 404. For example, GET on
        // /api/auth/login gives 405.
        QTest::newRow("GET on a POST route")
            << QByteArray("GET") << QStringLiteral("/api/auth/login") << 405 << wrongMethod;
        QTest::newRow("POST on a GET route")
            << QByteArray("POST") << QStringLiteral("/api/app-status") << 405 << wrongMethod;
    }

    void unknownPathOrMethod()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, message);
        const HttpResult result = m_client->send(verb, path);
        QCOMPARE(result.status, status);
        QCOMPARE(result.message(), message);
        // Error answers also carry the JSON content type, and so do the 404 answers for paths
        // outside /api.
        QCOMPARE(result.header("content-type"), QByteArray("application/json; charset=utf-8"));
    }

    void accessIsCheckedBeforeTheHandler_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("teen on a teen route") << "teen"
                                              << "/api/test/teen" << true;
        QTest::newRow("parent on a teen route") << "parent"
                                                << "/api/test/teen" << false;
        QTest::newRow("parent on a parent route") << "parent"
                                                  << "/api/test/parent" << true;
        // Parent access is not a ladder: even a super admin is refused on it.
        QTest::newRow("super admin on a parent route") << "super admin"
                                                       << "/api/test/parent" << false;
        // Staff accepts SocialWorker, Moderator and Admin, and refuses Teen.
        QTest::newRow("social worker is staff") << "social_worker"
                                                << "/api/test/staff" << true;
        QTest::newRow("moderator is staff") << "moderator"
                                            << "/api/test/staff" << true;
        QTest::newRow("admin is staff") << "admin"
                                        << "/api/test/staff" << true;
        QTest::newRow("teen is not staff") << "teen"
                                           << "/api/test/staff" << false;
        QTest::newRow("admin is no super admin") << "admin"
                                                 << "/api/test/super" << false;
        QTest::newRow("super admin") << "super admin"
                                     << "/api/test/super" << true;
    }

    void accessIsCheckedBeforeTheHandler()
    {
        QFETCH(QString, who);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        // initTestCase runs once for all rows, so the counter keeps growing across tests. Each
        // check therefore compares a difference, not an absolute value.
        const int runsBefore = m_handlerRuns;
        const HttpResult result = m_client->get(path, HttpClient::bearer(m_tokens.value(who)));
        QCOMPARE(result.status, allowed ? 200 : 403);
        // Exactly one run when the request is allowed, and none when it is refused. This proves
        // the role is decided before the handler is called.
        QCOMPARE(m_handlerRuns - runsBefore, allowed ? 1 : 0);
        if (!allowed)
            QCOMPARE(result.message(), QStringLiteral("Недостаточно прав"));
    }

    void signInIsCheckedBeforeTheRole()
    {
        const int runsBefore = m_handlerRuns;
        // With no token at all, a staff route answers 401 rather than 403. Sign-in is checked
        // before the role.
        const HttpResult result = m_client->get(QStringLiteral("/api/test/staff"));
        QCOMPARE(result.status, 401);
        QCOMPARE(result.message(), QStringLiteral("Требуется вход в систему"));
        QCOMPARE(m_handlerRuns, runsBefore);
    }

    void bodyMustBeAJsonObject_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The body rows cover an array, a form-encoded string, a bare JSON string, a bare number
        // and a truncated object. They use POST on a real route and PUT and DELETE on a test
        // route.
        QTest::newRow("array") << QByteArray("POST") << QStringLiteral("/api/auth/login")
                               << QByteArray("[1,2]");
        QTest::newRow("not JSON") << QByteArray("POST") << QStringLiteral("/api/auth/login")
                                  << QByteArray("login=a&password=b");
        QTest::newRow("bare text")
            << QByteArray("PUT") << QStringLiteral("/api/test/items/1") << QByteArray("\"text\"");
        QTest::newRow("bare number")
            << QByteArray("DELETE") << QStringLiteral("/api/test/items/1") << QByteArray("42");
        QTest::newRow("cut object")
            << QByteArray("PUT") << QStringLiteral("/api/test/items/1") << QByteArray("{\"a\":");
    }

    void bodyMustBeAJsonObject()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        const int runsBefore = m_handlerRuns;
        const HttpResult result = m_client->send(verb, path, body);
        QCOMPARE(result.status, 400);
        QCOMPARE(result.message(), QStringLiteral("Некорректный запрос: ожидался JSON-объект"));
        // For the login rows this counter could not move anyway, because only the test routes
        // increment it. For those rows, the status and message carry the check.
        QCOMPARE(m_handlerRuns, runsBefore);
    }

    void handlerGetsBodyAndDecodedSegments()
    {
        // "%20" must reach the handler as a space. The query string is not part of the matched
        // path or of the `id` value.
        const HttpResult put = m_client->send(QByteArrayLiteral("PUT"),
                                              QStringLiteral("/api/test/items/a%20b?ignored=1"),
                                              QByteArrayLiteral(R"({"k":"v"})"));
        QCOMPARE(put.status, 200);
        QCOMPARE(put.json().value(QStringLiteral("id")).toString(), QStringLiteral("a b"));
        QCOMPARE(put.json()
                     .value(QStringLiteral("body"))
                     .toObject()
                     .value(QStringLiteral("k"))
                     .toString(),
                 QStringLiteral("v"));
        // An encoded slash stays inside its segment.
        const HttpResult slash = m_client->get(QStringLiteral("/api/test/items/a%2Fb"));
        // "a%2Fb" still matches the single-segment `<id>` route. The path is split on '/' before
        // segments are percent-decoded.
        QCOMPARE(slash.status, 200);
        QCOMPARE(slash.json().value(QStringLiteral("id")).toString(), QStringLiteral("a/b"));
    }

    void handlerFailureRevealsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("thrown at once") << QStringLiteral("/api/test/throws");
        QTest::newRow("thrown in the background") << QStringLiteral("/api/test/throws-later");
    }

    void handlerFailureRevealsNothing()
    {
        QFETCH(QString, path);
        // The server logs a warning with the exception text. QTest fails the row if that expected
        // warning never appears, so the detail must go to the log while staying out of the
        // response.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("secret detail")));
        const HttpResult result = m_client->get(path);
        QCOMPARE(result.status, 500);
        QCOMPARE(result.message(), QStringLiteral("Внутренняя ошибка сервера"));
        // This checks the raw body, so the detail cannot hide in any JSON field.
        QVERIFY(!result.body.contains("secret"));
    }

    void clientAddressFromTrustedProxyOnly_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("realIp");
        QTest::addColumn<QString>("expected");

        const QString proxy = QStringLiteral("127.0.0.1");
        const QString client = QStringLiteral("203.0.113.7");
        QTest::newRow("direct client") << client << QString() << client;
        QTest::newRow("direct client naming another")
            << client << QStringLiteral("10.0.0.1") << client;
        QTest::newRow("proxy naming its client") << proxy << client << client;
        // An IPv4-mapped IPv6 peer still counts as the trusted proxy.
        QTest::newRow("proxy over IPv4-mapped IPv6")
            << QStringLiteral("::ffff:127.0.0.1") << client << client;
        QTest::newRow("proxy naming an IPv6 client")
            << proxy << QStringLiteral("2001:db8::1") << QStringLiteral("2001:db8::1");
        QTest::newRow("proxy without the header") << proxy << QString() << proxy;
        // An unparseable header value falls back to the peer address instead of being used.
        QTest::newRow("proxy with garbage") << proxy << QStringLiteral("a, b") << proxy;
    }

    void clientAddressFromTrustedProxyOnly()
    {
        QFETCH(QString, peer);
        QFETCH(QString, realIp);
        QFETCH(QString, expected);
        HttpRequest request;
        // The request is built by hand, so this test calls clientAddressOf without any network
        // traffic.
        request.clientAddress = QHostAddress(peer);
        if (!realIp.isEmpty())
            request.headers.append({"x-real-ip", realIp.toLatin1()});
        const QHostAddress found
            = clientAddressOf(request, {QHostAddress(QStringLiteral("127.0.0.1"))});
        // TolerantConversion makes an IPv4 address and its mapped IPv6 form compare equal. On
        // failure, the found address is printed.
        QVERIFY2(found.isEqual(QHostAddress(expected), QHostAddress::TolerantConversion),
                 qPrintable(found.toString()));
    }

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    QHash<QString, QString> m_tokens;
    // Handlers bump this counter on backend threads while test slots read it between requests.
    int m_handlerRuns = 0;
};

QTEST_GUILESS_MAIN(RoutingTest)
#include "tst_routing.moc"
