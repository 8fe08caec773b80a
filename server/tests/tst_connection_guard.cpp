// Closing connections the way clients ask, dropping idle ones, and the connection cap — the
// parts Qt HttpServer 6.4 leaves to us — seen from a raw socket.

#include "RawHttpConnection.h"
#include "TestBackend.h"

#include "app/FileLimits.h"
#include "http/RequestHead.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

const QByteArray status11 = "GET /api/app-status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Longer than any wait in these tests, so only the guard's other rules can close a connection.
const ConnectionLimits noIdleClosing{std::chrono::hours(1), 1000};

} // namespace

class ConnectionGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeRequested_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected"); // -1: head not complete yet, 0: keep, 1: close
        QTest::newRow("1.1 keeps") << status11 << 0;
        QTest::newRow("1.1 asking to close")
            << QByteArray("GET / HTTP/1.1\r\nConnection: close\r\n\r\n") << 1;
        QTest::newRow("option list, any case")
            << QByteArray("GET / HTTP/1.1\r\nconnection: Keep-Alive, CLOSE\r\n\r\n") << 1;
        QTest::newRow("1.0 closes") << QByteArray("GET / HTTP/1.0\r\nHost: x\r\n\r\n") << 1;
        QTest::newRow("1.0 with keep-alive")
            << QByteArray("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << 0;
        QTest::newRow("bare line feeds") << QByteArray("GET / HTTP/1.0\nHost: x\n\n") << 1;
        QTest::newRow("stray line end first") << QByteArray("\r\nGET / HTTP/1.1\r\n\r\n") << 0;
        QTest::newRow("word in the body only")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\nConnection: close") << 0;
        QTest::newRow("head still arriving")
            << QByteArray("GET / HTTP/1.1\r\nConnection: cl") << -1;
    }

    void closeRequested()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        const std::optional<bool> close = ::closeRequested(bytes);
        QCOMPARE(close.has_value() ? int(*close) : -1, expected);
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

    void closesIdleConnections()
    {
        TestBackend backend(ConnectionLimits{300ms, 1000});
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
        TestBackend backend(ConnectionLimits{std::chrono::hours(1), 2});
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
        QVERIFY(QTest::qWaitFor(
            [&] {
                RawHttpConnection next(backend.port());
                next.send(status11);
                return next.readResponse().status == 200;
            },
            30000));
    }
};

QTEST_GUILESS_MAIN(ConnectionGuardTest)
#include "tst_connection_guard.moc"
