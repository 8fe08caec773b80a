// The server's HTTP framing seen from a raw socket: limits, strict lengths, answers in order,
// closing connections the way clients ask, dropping idle ones, and the connection cap.

#include "RawHttpConnection.h"
#include "TestBackend.h"

#include "app/FileLimits.h"
#include "http/RequestHead.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

const QByteArray status11 = "GET /api/app-status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

ConnectionLimits limitsWith(std::chrono::milliseconds idleTimeout, int maxConnections = 1000)
{
    ConnectionLimits limits;
    limits.idleTimeout = idleTimeout;
    limits.maxConnections = maxConnections;
    return limits;
}

// Whether a new client is served within a generous wait, once the server notices a place freed.
bool placeFreesUp(quint16 port)
{
    return QTest::qWaitFor(
        [port] {
            RawHttpConnection next(port);
            next.send(status11);
            return next.readResponse().status == 200;
        },
        30000);
}

// Longer than any wait in these tests, so only the guard's other rules can close a connection.
const ConnectionLimits noIdleClosing = limitsWith(std::chrono::hours(1));

} // namespace

class ConnectionGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readRequestHead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("close");
        using Outcome = RequestHead::Outcome;
        const auto row
            = [](const char *name, const QByteArray &bytes, Outcome outcome, bool close = false) {
                  QTest::newRow(name) << bytes << int(outcome) << close;
              };
        row("1.1 keeps", status11, Outcome::Complete);
        row("1.1 asking to close", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", Outcome::Complete,
            true);
        row("option list, any case", "GET / HTTP/1.1\r\nconnection: Keep-Alive, CLOSE\r\n\r\n",
            Outcome::Complete, true);
        row("1.0 closes", "GET / HTTP/1.0\r\nHost: x\r\n\r\n", Outcome::Complete, true);
        row("1.0 with keep-alive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
            Outcome::Complete);
        row("bare line feeds", "GET / HTTP/1.0\nHost: x\n\n", Outcome::Complete, true);
        row("stray line end first", "\r\nGET / HTTP/1.1\r\n\r\n", Outcome::Complete);
        row("word in the body only",
            "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\nConnection: close", Outcome::Complete);
        row("head still arriving", "GET / HTTP/1.1\r\nConnection: cl", Outcome::Incomplete);

        row("length not a number", "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n",
            Outcome::Malformed);
        row("negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", Outcome::Malformed);
        row("two lengths", "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 20\r\n\r\n{}",
            Outcome::Malformed);
        row("length with chunked",
            "POST / HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n",
            Outcome::Malformed);
        row("unknown coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
            Outcome::Malformed);
        row("chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
            Outcome::LengthRequired);
        row("request line of two words", "GET /\r\n\r\n", Outcome::Malformed);
        row("unknown version", "GET / HTTP/2.0\r\n\r\n", Outcome::Malformed);
        row("header without colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", Outcome::Malformed);
        row("space before colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", Outcome::Malformed);

        const QByteArray longValue(HeadLimits().maxHeadBytes, 'a');
        row("long header, ended", "GET / HTTP/1.1\r\nX: " + longValue + "\r\n\r\n",
            Outcome::HeadTooLarge);
        row("long header, unended", "GET / HTTP/1.1\r\nX: " + longValue, Outcome::HeadTooLarge);
        row("many headers, unended",
            "GET / HTTP/1.1\r\n" + QByteArray("A:b\r\n").repeated(HeadLimits().maxHeaders + 1),
            Outcome::HeadTooLarge);
    }

    void readRequestHead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(bool, close);
        const RequestHead head = ::readRequestHead(bytes, HeadLimits());
        QCOMPARE(int(head.outcome), outcome);
        if (head.outcome == RequestHead::Outcome::Complete)
            QCOMPARE(head.closeAfter, close);
    }

    void closesAfterAnswerWhenAsked_data()
    {
        QTest::addColumn<QByteArrayList>("pieces"); // sent one after another, with pauses
        QTest::addColumn<int>("status");
        QTest::newRow("HTTP/1.0 without keep-alive")
            << QByteArrayList{"GET /api/app-status HTTP/1.0\r\n\r\n"} << 200;
        QTest::newRow("Connection: close")
            << QByteArrayList{"GET /api/app-status HTTP/1.1\r\nHost: x\r\nConnection: "
                              "close\r\n\r\n"}
            << 200;
        QTest::newRow("head and body in pieces")
            << QByteArrayList{"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nConn",
                              "ection: close\r\nContent-Length: 2\r\n\r\n", "{}"}
            << 422;
    }

    void closesAfterAnswerWhenAsked()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, status);
        TestBackend backend(noIdleClosing);
        RawHttpConnection connection(backend.port());
        QVERIFY(connection.isConnected());
        for (const QByteArray &piece : pieces) {
            connection.send(piece);
            QTest::qWait(50);
        }
        const HttpResult answer = connection.readResponse();
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("connection"), QByteArray("close"));
        QVERIFY(connection.waitForClose());
    }

    void keepsConnectionOtherwise_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("HTTP/1.1") << status11;
        QTest::newRow("HTTP/1.0 with keep-alive")
            << QByteArray("GET /api/app-status HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    }

    void keepsConnectionOtherwise()
    {
        QFETCH(QByteArray, request);
        TestBackend backend(noIdleClosing);
        RawHttpConnection connection(backend.port());
        for (int round = 0; round < 2; ++round) {
            connection.send(request);
            const HttpResult answer = connection.readResponse();
            QCOMPARE(answer.status, 200);
            QVERIFY(answer.header("connection").isEmpty());
        }
        QTest::qWait(100);
        QVERIFY(connection.isConnected());
    }

    void answersPipelinedRequestsInOrder()
    {
        TestBackend backend(noIdleClosing);
        RawHttpConnection connection(backend.port());
        // The sign-in is answered later, off the event loop; the status at once.
        const QByteArray login = R"({"login":"nobody@tivola.example","password":"x"})";
        connection.send("POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: "
                        + QByteArray::number(login.size()) + "\r\n\r\n" + login + status11
                        + "GET /api/app-status HTTP/1.1\r\nConnection: close\r\n\r\n");
        QCOMPARE(connection.readResponse().status, 401);
        QCOMPARE(connection.readResponse().status, 200);
        const HttpResult last = connection.readResponse();
        QCOMPARE(last.status, 200);
        QCOMPARE(last.header("connection"), QByteArray("close"));
        QVERIFY(connection.waitForClose());
    }

    void refusesRequestsBeyondLimitsOrAmbiguous_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray post = "POST /api/auth/login HTTP/1.1\r\nHost: x\r\n";
        QTest::newRow("long header") << "GET /api/app-status HTTP/1.1\r\nX: "
                + QByteArray(HeadLimits().maxHeadBytes, 'a')
                + "\r\n\r\n" << 431;
        QTest::newRow("many headers") << "GET /api/app-status HTTP/1.1\r\n"
                + QByteArray("X-A: b\r\n").repeated(HeadLimits().maxHeaders + 1)
                + "\r\n" << 431;
        QTest::newRow("body too large") << post + "Content-Length: 100000000\r\n\r\n{" << 413;
        QTest::newRow("length not a number") << post + "Content-Length: abc\r\n\r\n" << 400;
        QTest::newRow("two lengths")
            << post + "Content-Length: 2\r\nContent-Length: 0\r\n\r\n{}" << 400;
        QTest::newRow("length and chunked")
            << post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"
            << 400;
        QTest::newRow("chunked") << post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << 411;
        QTest::newRow("malformed request line") << QByteArray("HELLO\r\n\r\n") << 400;
    }

    void refusesRequestsBeyondLimitsOrAmbiguous()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        TestBackend backend(noIdleClosing);
        RawHttpConnection connection(backend.port());
        connection.send(request);
        const HttpResult answer = connection.readResponse();
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.message().isEmpty());
        QCOMPARE(answer.header("connection"), QByteArray("close"));
        QVERIFY(connection.waitForClose());
    }

    void routeSaysHowLargeABodyItTakes()
    {
        const auto answerOk
            = [](const ApiRequest &) -> HandlerResult { return ApiResponse::json({}); };
        TestBackend backend(noIdleClosing, [&](Router &router) {
            router.add(HttpMethod::Post, QStringLiteral("/api/test/<id>/large"), Access::Anonymous,
                       answerOk, 4 * Router::defaultMaxBodyBytes);
            router.add(HttpMethod::Post, QStringLiteral("/api/test/small"), Access::Anonymous,
                       answerOk);
        });
        const QByteArray body
            = "{\"text\":\"" + QByteArray(2 * Router::defaultMaxBodyBytes, 'a') + "\"}";
        const auto post = [&](const QByteArray &path) {
            RawHttpConnection connection(backend.port());
            connection.send("POST " + path + " HTTP/1.1\r\nContent-Length: "
                            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            return connection.readResponse().status;
        };
        QCOMPARE(post("/api/test/7/large?x=1"), 200);
        QCOMPARE(post("/api/test/small"), 413);
        QCOMPARE(post("/api/unknown"), 413);
    }

    void tricklingCannotExtendTheRequestDeadline()
    {
        ConnectionLimits limits = noIdleClosing;
        limits.requestTimeout = 500ms;
        TestBackend backend(limits);
        RawHttpConnection connection(backend.port());
        QElapsedTimer clock;
        clock.start();
        for (const char byte : QByteArray("GET /api/app-status HTTP/1.1\r\nX-Slow: aaaaaaaaaaaa")) {
            connection.send(QByteArray(1, byte));
            QTest::qWait(50);
            if (!connection.isConnected())
                break;
        }
        const HttpResult answer = connection.readResponse();
        QCOMPARE(answer.status, 408);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(connection.waitForClose());
    }

    // One client pipelines 40 MB of requests and never reads the answers, 1,000 others trickle
    // request heads a byte at a time. Once their deadline has closed the tricklers, fresh clients
    // are answered at once.
    void freshClientServedWhileOthersPipelineAndTrickle()
    {
        raiseOpenFileLimit();
        ConnectionLimits limits = noIdleClosing;
        limits.requestTimeout = 1s;
        TestBackend backend(limits);
        RawHttpConnection flooding(backend.port());
        flooding.send(status11.repeated(40 * 1024 * 1024 / status11.size()));
        std::vector<std::unique_ptr<RawHttpConnection>> trickling;
        for (int i = 0; i < 1000; ++i) {
            trickling.push_back(std::make_unique<RawHttpConnection>(backend.port()));
            trickling.back()->send("GET /api/app-status HTTP/1.1\r\nX-Slow: ");
        }
        const auto trickle = [&trickling] {
            for (const auto &connection : trickling) {
                if (connection->isConnected())
                    connection->send("a");
            }
        };
        QElapsedTimer sinceStart;
        sinceStart.start();
        while (sinceStart.elapsed() < 1500) {
            trickle();
            QTest::qWait(100);
        }

        QList<qint64> waits;
        for (int i = 0; i < 21; ++i) {
            trickle();
            QElapsedTimer clock;
            clock.start();
            RawHttpConnection fresh(backend.port());
            fresh.send(status11);
            QCOMPARE(fresh.readResponse().status, 200);
            waits.append(clock.elapsed());
        }
        std::sort(waits.begin(), waits.end());
        qInfo("fresh client answered in %lld ms (median), %lld ms at most", waits.at(10),
              waits.last());
        QVERIFY2(waits.at(10) < 1000, qPrintable(QString::number(waits.at(10))));
        QVERIFY(flooding.isConnected()); // served in turn, not dropped
    }

    void clientGoneBeforeItsAnswerFreesItsPlace()
    {
        TestBackend backend(limitsWith(std::chrono::hours(1), 1));
        {
            RawHttpConnection leaving(backend.port());
            const QByteArray login = "{\"login\":\"a@tivola.example\",\"password\":\"x\"}";
            leaving.send("POST /api/auth/login HTTP/1.1\r\nContent-Length: "
                         + QByteArray::number(login.size()) + "\r\n\r\n" + login);
            QTest::qWait(20); // the sign-in is being hashed when the client goes
        }
        QVERIFY(placeFreesUp(backend.port()));
        // The backend must outlive the hashing it started.
        QVERIFY(QTest::qWaitFor(
            [] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000));
    }

    void closesIdleConnections()
    {
        TestBackend backend(limitsWith(300ms));
        RawHttpConnection silent(backend.port());
        RawHttpConnection servedOnce(backend.port());
        servedOnce.send(status11);
        QCOMPARE(servedOnce.readResponse().status, 200);
        QVERIFY(silent.waitForClose());
        QVERIFY(servedOnce.waitForClose());
    }

    void answersWhileManyConnectionsIdle()
    {
        // Both ends live in this process: two descriptors per connection.
        raiseOpenFileLimit();
        TestBackend backend(noIdleClosing);
        std::vector<std::unique_ptr<RawHttpConnection>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<RawHttpConnection>(backend.port()));
            QVERIFY2(idle.back()->isConnected(), qPrintable(QString::number(i)));
        }
        RawHttpConnection client(backend.port());
        client.send(status11);
        QCOMPARE(client.readResponse().status, 200);
        for (const auto &connection : idle)
            QVERIFY(connection->isConnected());
    }

    void refusesPastTheCap()
    {
        TestBackend backend(limitsWith(std::chrono::hours(1), 2));
        auto first = std::make_unique<RawHttpConnection>(backend.port());
        RawHttpConnection second(backend.port());
        for (RawHttpConnection *connection : {first.get(), &second}) {
            connection->send(status11); // answered: accepted and counted
            QCOMPARE(connection->readResponse().status, 200);
        }

        RawHttpConnection third(backend.port());
        third.send(status11);
        const HttpResult refused = third.readResponse();
        QCOMPARE(refused.status, 503);
        QCOMPARE(refused.message(), QStringLiteral("Сервер перегружен, попробуйте позже"));
        QCOMPARE(refused.header("content-type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(refused.header("connection"), QByteArray("close"));
        QVERIFY(third.waitForClose());

        first.reset(); // frees a place once the server notices
        QVERIFY(placeFreesUp(backend.port()));
    }
};

QTEST_GUILESS_MAIN(ConnectionGuardTest)
#include "tst_connection_guard.moc"
