// Two tivola-server processes on one database, as behind a reverse proxy: whatever one
// instance learns about sessions and failed sign-ins, the other acts on at once, and requests
// arriving at both side by side lose nothing and do not fail on each other's writes.

#include "HttpClient.h"
#include "RawHttpConnection.h"
#include "ServerProcess.h"
#include "TestDatabase.h"

#include "accounts/PasswordHasher.h"
#include "accounts/UserStore.h"
#include "db/Database.h"
#include "db/StoredTime.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

namespace {

// init creates only this account. Every other e-mail the tests use belongs to no one, so a sign-in
// with it can only fail.
const QString teenEmail = QStringLiteral("teen@tivola.example");
const QString teenPassword = QStringLiteral("Correct-Horse-7");
// The number of connections sendAtOnceAnswers opens. Because they alternate by i % 2, each
// instance gets 25.
constexpr int requestsAtOnce = 50;

// Builds an HTTP/1.1 request by hand for RawHttpConnection. Content-Length is always written (0
// without a body), Content-Type only when there is a body, and Authorization only when given.
QByteArray rawRequest(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                      const QByteArray &authorization = {})
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    if (!body.isEmpty())
        request += "Content-Type: application/json\r\n";
    return request + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A sign-in body with the login and password fields, sent to the same route the tests sign in
// through.
QByteArray loginRequest(const QString &email, const QString &password)
{
    const QJsonObject body{{QStringLiteral("login"), email},
                           {QStringLiteral("password"), password}};
    return rawRequest("POST", "/api/auth/login",
                      QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Busy and throttled refusals both answer 429; only the message prefix tells the busy one apart.
bool isServerBusy(const HttpResult &answer)
{
    return answer.status == 429 && answer.message().startsWith(QStringLiteral("Сервер занят"));
}

} // namespace

class InstancesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a new database holding the teen and two server processes on it. Port 0 lets
    // each process pick a free port, which port() reads back. A process that fails to listen fails
    // the test and shows its output.
    void init()
    {
        m_store.emplace();
        m_database = std::make_unique<Database>(m_store->address());
        QVERIFY(UserStore(*m_database)
                    .create({teenEmail, Passwords::hash(teenPassword), Role::Teen,
                             QStringLiteral("Имя")}));
        for (auto &instance : m_instances) {
            instance = std::make_unique<ServerProcess>(
                QStringList{QStringLiteral("--db"), m_store->address(), QStringLiteral("--port"),
                            QStringLiteral("0"), QStringLiteral("--media"),
                            m_store->filePath(QStringLiteral("media"))});
            QVERIFY2(instance->isListening(), qPrintable(instance->output()));
        }
    }

    // The server processes stop before the database connection and the store they use are
    // released.
    void cleanup()
    {
        for (auto &instance : m_instances)
            instance.reset();
        m_database.reset();
        m_store.reset();
    }

    // A token issued by the first instance is accepted by the second. The revoke-sessions command,
    // a separate process, prints how many sessions it ended (1 here). Afterwards both instances
    // refuse the token, with no restart.
    void sessionAndRevocationHoldOnEveryInstance()
    {
        HttpClient first(port(0));
        HttpClient second(port(1));
        const HttpResult login = first.login(teenEmail, teenPassword);
        QCOMPARE(login.status, 200);
        const QByteArray token
            = HttpClient::bearer(login.json().value(QStringLiteral("token")).toString());
        QCOMPARE(second.get(QStringLiteral("/api/auth/me"), token).status, 200);

        const CommandRun revoke = runServerCommand(
            {QStringLiteral("user"), QStringLiteral("revoke-sessions"), QStringLiteral("--db"),
             m_store->address(), QStringLiteral("--email"), teenEmail});
        QCOMPARE(revoke.exitCode, 0);
        QCOMPARE(revoke.output.trimmed(), QStringLiteral("1"));
        QCOMPARE(second.get(QStringLiteral("/api/auth/me"), token).status, 401);
        QCOMPARE(first.get(QStringLiteral("/api/auth/me"), token).status, 401);
    }

    // The rows are five wrong passwords for the teen's e-mail, or twenty sign-ins with different
    // unknown e-mails from the one local address.
    void failuresOnBothInstancesAddUp_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("sameEmail");
        QTest::newRow("one e-mail") << 5 << true;
        QTest::newRow("one address, any e-mails") << 20 << false;
    }

    void failuresOnBothInstancesAddUp()
    {
        QFETCH(int, failures);
        QFETCH(bool, sameEmail);
        std::array<std::unique_ptr<HttpClient>, 2> clients{std::make_unique<HttpClient>(port(0)),
                                                           std::make_unique<HttpClient>(port(1))};
        for (int attempt = 0; attempt < failures; ++attempt) {
            const QString email
                = sameEmail ? teenEmail : QStringLiteral("n%1@tivola.example").arg(attempt);
            // Attempts alternate between the instances, so each sees only part of them: 3 and 2
            // failures, or 10 and 10. The refusal that follows shows the counts are added up
            // through the shared database.
            QCOMPARE(clients[attempt % 2]->login(email, QStringLiteral("guess")).status, 401);
        }
        // Refused on either instance, even with the right password.
        for (const auto &client : clients) {
            const HttpResult refused = client->login(teenEmail, teenPassword);
            QCOMPARE(refused.status, 429);
            // Every refusal carries a positive Retry-After, even when the password is right.
            QVERIFY(refused.header("retry-after").toInt() > 0);
        }
    }

    void parallelLoginsKeepThrottleAndAuditConsistent()
    {
        // All fifty wrong passwords for one e-mail are in flight at once, spread across both
        // instances.
        const QList<HttpResult> answers = sendAtOnceAnswers(
            [](int i) { return loginRequest(teenEmail, QStringLiteral("guess-%1").arg(i)); });
        int wrong = 0;
        int busy = 0;
        // Each answer must be one of three: 401 for a checked wrong password, the busy 429, or the
        // throttle 429. Anything else fails the QCOMPARE.
        for (const HttpResult &answer : answers) {
            if (answer.status == 401)
                ++wrong;
            else if (isServerBusy(answer))
                ++busy;
            else
                QCOMPARE(answer.status, 429);
        }
        // However the attempts fell on the two instances, no more than five learned their
        // result, and every one of those counted once.
        QVERIFY2(wrong >= 1 && wrong <= 5, qPrintable(QString::number(wrong)));
        // The stored failure total must equal the number of 401 answers. Every checked failure was
        // counted exactly once, even with both processes writing at the same moment.
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(consecutive_failures) FROM login_throttle")),
                 wrong);
        // Every request not turned away as busy leaves one audit row, and none of them records a
        // success.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM auth_audit")), requestsAtOnce - busy);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM auth_audit WHERE success <> 0")), 0);
    }

    void bothInstancesServeManyRequestsAtOnce()
    {
        // The session is taken before the address is throttled, because afterwards even this
        // correct sign-in would be refused.
        const QByteArray token = HttpClient::bearer(HttpClient(port(0))
                                                        .login(teenEmail, teenPassword)
                                                        .json()
                                                        .value(QStringLiteral("token"))
                                                        .toString());
        // The address is already throttled: every sign-in is refused and audited at once,
        // without hashing, so both processes write side by side with the reads.
        m_database->run(QStringLiteral("INSERT INTO address_throttle (client_ip, failures, "
                                       "window_started_at) VALUES ('127.0.0.1', 20, ?)"),
                        {storedNow()});
        const int auditedBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM auth_audit"));

        // Request i depends on i % 3: 0 reads /auth/me with the token, 1 signs in an unknown
        // e-mail, 2 reads app-status. Of 50 requests, i = 1, 4, …, 49 are sign-ins, 17 of them.
        const auto requestNumber = [token](int i) {
            switch (i % 3) {
            case 0:
                return rawRequest("GET", "/api/auth/me", {}, token);
            case 1:
                return loginRequest(QStringLiteral("n%1@tivola.example").arg(i), teenPassword);
            default:
                return rawRequest("GET", "/api/app-status");
            }
        };
        const QList<HttpResult> answers = sendAtOnceAnswers(requestNumber);
        int logins = 0;
        for (int i = 0; i < answers.size(); ++i) {
            if (i % 3 == 1) {
                ++logins;
                // Each sign-in gets the throttle refusal, not the busy one. The reads beside them
                // all answer 200.
                QCOMPARE(answers.at(i).status, 429);
                QVERIFY2(answers.at(i).message().startsWith(QStringLiteral("Слишком много")),
                         qPrintable(answers.at(i).message()));
            } else {
                QCOMPARE(answers.at(i).status, 200);
            }
        }
        // The count is taken relative to before, because the earlier sign-in already wrote an
        // audit row. Each refused sign-in adds exactly one.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM auth_audit")), auditedBefore + logins);
    }

private:
    quint16 port(int instance) const { return m_instances.at(instance)->port(); }

    // Sends request(i) for i below requestsAtOnce, each on its own connection, to the two
    // instances in turn, all before reading any answer; the answers in the same order.
    QList<HttpResult> sendAtOnceAnswers(const std::function<QByteArray(int)> &request) const
    {
        // Connection i goes to instance i % 2. Every request is written before any answer is read,
        // so they overlap on both servers.
        std::vector<std::unique_ptr<RawHttpConnection>> connections;
        for (int i = 0; i < requestsAtOnce; ++i) {
            connections.push_back(std::make_unique<RawHttpConnection>(port(i % 2)));
            connections.back()->send(request(i));
        }
        QList<HttpResult> answers;
        for (const auto &connection : connections)
            answers.append(connection->readResponse());
        return answers;
    }

    int scalar(const QString &sql) const
    {
        QSqlQuery query = m_database->run(sql);
        // Returns -1 when the query yields no row, so a missing result never matches a real count.
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Held in an optional so that init can build a new one for each test and cleanup can destroy
    // it last.
    std::optional<TestDatabase> m_store;
    std::unique_ptr<Database> m_database;
    std::array<std::unique_ptr<ServerProcess>, 2> m_instances;
};

QTEST_GUILESS_MAIN(InstancesTest)
#include "tst_instances.moc"
