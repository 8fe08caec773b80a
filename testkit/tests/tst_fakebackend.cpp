/*
 * Tests FakeBackend from the outside, through QNetworkAccessManager and through RawClient, which
 * writes HTTP by hand on one connection. Each test builds its own backend, scripts answers with on
 * or onSequence, sends requests and checks both what the client received and what the backend
 * recorded. outcomeOf and RawClient wait at most replyWaitMs, so a backend that never answers
 * fails a test rather than hanging it.
 */
#include "FakeBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Limit for every wait here; reaching it makes outcomeOf abort the reply and makes nextAnswer and
// waitClosed report failure.
constexpr int replyWaitMs = 10'000;

struct Outcome
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    // An empty optional means the header was absent, which the "no content type" row tells apart
    // from an empty value.
    std::optional<QByteArray> contentType;
};

Outcome outcomeOf(QNetworkReply *replyPointer)
{
    // Owning the reply deletes it on every path, the aborted one included.
    const std::unique_ptr<QNetworkReply> reply(replyPointer);
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, replyWaitMs))
        reply->abort();
    Outcome outcome;
    outcome.error = reply->error();
    // A reply that got no HTTP answer has no status attribute, and toInt of that gives 0.
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen()) // a reply aborted on its time limit is closed
        outcome.body = reply->readAll();
    if (reply->hasRawHeader("Content-Type"))
        outcome.contentType = reply->rawHeader("Content-Type");
    return outcome;
}

struct RawAnswer
{
    int status = 0;
    // Lowercasing at parse time lets lookups such as "content-length" match whatever case the
    // server sent.
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Speaks HTTP by hand, to see what goes over one connection.
class RawClient
{
public:
    explicit RawClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    void send(const QByteArray &bytes) { m_socket.write(bytes); }

    // An answer to HEAD announces a body it does not carry.
    std::optional<RawAnswer> nextAnswer(bool toHead = false)
    {
        std::optional<RawAnswer> answer;
        // Each poll appends what has arrived and tries to cut off one complete answer; leftover
        // bytes stay in m_received, so pipelined answers come out one per call.
        const auto arrived = [&] {
            m_received += m_socket.readAll();
            answer = takeAnswer(toHead);
            return answer.has_value();
        };
        // On timeout this returns nothing even if part of an answer arrived.
        return QTest::qWaitFor(arrived, replyWaitMs) ? answer : std::nullopt;
    }

    bool waitClosed()
    {
        return QTest::qWaitFor(
            [&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, replyWaitMs);
    }

private:
    std::optional<RawAnswer> takeAnswer(bool toHead)
    {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        // Splitting on '\n' leaves '\r' at line ends; trimmed removes it from headers, and the
        // status field is read before it.
        QList<QByteArray> lines = m_received.left(headEnd).split('\n');
        RawAnswer answer;
        const QByteArray statusLine = lines.takeFirst();
        // Any other version leaves the status at 0.
        if (statusLine.startsWith("HTTP/1.1 "))
            answer.status = statusLine.split(' ').value(1).toInt();
        for (const QByteArray &line : std::as_const(lines)) {
            // A line without a colon gives -1, so the whole line becomes both name and value.
            const qsizetype colon = line.indexOf(':');
            answer.headers.insert(line.left(colon).trimmed().toLower(),
                                  line.mid(colon + 1).trimmed());
        }
        // A HEAD answer announces a length it does not send, so no body is awaited; a missing or
        // non-numeric length also counts as 0.
        const qsizetype length = toHead ? 0 : answer.headers.value("content-length").toLongLong();
        // For "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", headEnd is 34, so the answer is
        // complete once 40 bytes are held.
        if (m_received.size() < headEnd + 4 + length)
            return std::nullopt;
        answer.body = m_received.mid(headEnd + 4, length);
        // Removing exactly one answer makes the next call start at the following status line.
        m_received.remove(0, headEnd + 4 + length);
        return answer;
    }

    QTcpSocket m_socket;
    QByteArray m_received;
};

} // namespace

class TestFakeBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAsScripted_data();
    void answersAsScripted();
    void matchesMethodAndExactTarget();
    void sequenceRepeatsItsLastAnswer();
    void recordsRequests();
    void delaysAnswer();
    void cutAnswerFailsOnClient();
    void answersHeadWithoutBody();
    void answersOneRequestAtATimeInArrivalOrder();
    void closesConnectionWhenAsked_data();
    void closesConnectionWhenAsked();
    void refusesRequestsItCannotFrame_data();
    void refusesRequestsItCannotFrame();

private:
    // sendCustomRequest takes any method, so GET, PUT and POST with a body share one path.
    QNetworkReply *send(const QByteArray &method, const QString &url, const QByteArray &body = {})
    {
        return m_network.sendCustomRequest(QNetworkRequest(QUrl(url)), method, body);
    }

    QNetworkAccessManager m_network;
};

void TestFakeBackend::answersAsScripted_data()
{
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<QByteArray>>("contentType");

    QTest::newRow("json object") << FakeAnswer::json(201, QJsonObject{{"name", "Аня"}}) << 201
                                 << QByteArray(R"({"name":"Аня"})")
                                 << std::optional<QByteArray>("application/json");
    QTest::newRow("json null") << FakeAnswer::json(200, QJsonValue()) << 200 << QByteArray("null")
                               << std::optional<QByteArray>("application/json");
    QTest::newRow("html page") << FakeAnswer::html(502, "<html><body>Bad gateway</body></html>")
                               << 502 << QByteArray("<html><body>Bad gateway</body></html>")
                               << std::optional<QByteArray>("text/html; charset=utf-8");
    QTest::newRow("no content type") << FakeAnswer::text(200, "plain", {}) << 200
                                     << QByteArray("plain") << std::optional<QByteArray>();
    // Built field by field, this answer's header goes out verbatim and its body is not checked as
    // JSON.
    QTest::newRow("headers as given")
        << FakeAnswer{200, {{"content-type", "application/json; oops"}}, "{"} << 200
        << QByteArray("{") << std::optional<QByteArray>("application/json; oops");
}

void TestFakeBackend::answersAsScripted()
{
    QFETCH(FakeAnswer, answer);
    FakeBackend backend;
    // baseUrl already ends in /api, so the script names the full path.
    backend.on("GET", "/api/thing", answer);

    const Outcome outcome = outcomeOf(send("GET", backend.baseUrl() + "/thing"));

    QTEST(outcome.status, "status");
    QTEST(outcome.body, "body");
    QTEST(outcome.contentType, "contentType");
}

void TestFakeBackend::matchesMethodAndExactTarget()
{
    FakeBackend backend;
    backend.on("GET", "/api/mood/history?limit=365", FakeAnswer::text(200, "first"));
    // Scripting the same method and target again replaces the earlier answer.
    backend.on("GET", "/api/mood/history?limit=365", FakeAnswer::text(200, "replaced"));

    QCOMPARE(outcomeOf(send("GET", backend.baseUrl() + "/mood/history?limit=365")).body,
             "replaced");

    // Matching includes the query string; an unmatched request gets 404 with a message naming its
    // method and target.
    const Outcome withoutQuery = outcomeOf(send("GET", backend.baseUrl() + "/mood/history"));
    QCOMPARE(withoutQuery.status, 404);
    QCOMPARE(QJsonDocument::fromJson(withoutQuery.body)["message"].toString(),
             "not scripted: GET /api/mood/history");

    QCOMPARE(outcomeOf(send("POST", backend.baseUrl() + "/mood/history?limit=365")).status, 404);
}

void TestFakeBackend::sequenceRepeatsItsLastAnswer()
{
    FakeBackend backend;
    // Answers are given in order and the last one repeats: four calls give busy, one, two, two.
    backend.onSequence("GET", "/api/status",
                       {FakeAnswer::text(503, "busy"), FakeAnswer::text(200, "one"),
                        FakeAnswer::text(200, "two")});

    QStringList seen;
    for (int call = 0; call < 4; ++call) {
        const Outcome outcome = outcomeOf(send("GET", backend.baseUrl() + "/status"));
        seen.append(
            QStringLiteral("%1 %2").arg(outcome.status).arg(QString::fromUtf8(outcome.body)));
    }
    QCOMPARE(seen, QStringList({"503 busy", "200 one", "200 two", "200 two"}));

    // An empty sequence removes the script, so the target falls back to 404.
    backend.onSequence("GET", "/api/status", {});
    QCOMPARE(outcomeOf(send("GET", backend.baseUrl() + "/status")).status, 404);
}

void TestFakeBackend::recordsRequests()
{
    FakeBackend backend;
    QNetworkRequest request(QUrl(backend.baseUrl() + "/mood?day=2024-03-01"));
    request.setRawHeader("Authorization", "Bearer token-1");
    request.setRawHeader("Content-Type", "application/json");
    // The recorded body must keep the sent UTF-8 bytes unchanged.
    outcomeOf(m_network.post(request, R"({"mood":3,"note":"ёжик"})"));
    outcomeOf(send("PUT", backend.baseUrl() + "/list", "[1,2]"));

    const QList<FakeRequest> recorded = backend.requests();
    QCOMPARE(recorded.size(), 2);
    const FakeRequest &post = recorded.first();
    QCOMPARE(post.method, "POST");
    QCOMPARE(post.target, "/api/mood?day=2024-03-01");
    // Header lookup ignores case while the stored names are lower case.
    QCOMPARE(post.header("AUTHORIZATION"), "Bearer token-1");
    QVERIFY(post.headers.contains("authorization"));
    QCOMPARE(post.body, R"({"mood":3,"note":"ёжик"})");
    QCOMPARE(post.jsonBody().value("note").toString(), "ёжик");
    // The PUT body is a JSON array, not an object, so jsonBody is empty.
    QVERIFY(recorded.last().jsonBody().isEmpty());

    QCOMPARE(backend.requestsTo("PUT", "/api/list").size(), 1);
    QVERIFY(backend.requestsTo("GET", "/api/list").isEmpty());
    backend.clearRequests();
    QVERIFY(backend.requests().isEmpty());
}

void TestFakeBackend::delaysAnswer()
{
    FakeBackend backend;
    FakeAnswer slow = FakeAnswer::text(200, "late");
    slow.delayMs = 1000;
    backend.on("GET", "/api/slow", slow);

    QNetworkRequest impatient(QUrl(backend.baseUrl() + "/slow"));
    // The 100 ms transfer limit expires long before the 1000 ms delay, so Qt cancels this reply.
    impatient.setTransferTimeout(100);
    QCOMPARE(outcomeOf(m_network.get(impatient)).error, QNetworkReply::OperationCanceledError);

    QNetworkReply *patient = send("GET", backend.baseUrl() + "/slow");
    // The backend has recorded two requests once the patient one arrives; the delay must still be
    // holding its answer back.
    QVERIFY(backend.waitForRequests(2));
    QVERIFY(!patient->isFinished());
    const Outcome outcome = outcomeOf(patient);
    QCOMPARE(outcome.error, QNetworkReply::NoError);
    QCOMPARE(outcome.body, "late");
}

void TestFakeBackend::cutAnswerFailsOnClient()
{
    FakeBackend backend;
    FakeAnswer cut = FakeAnswer::text(200, "0123456789");
    // The backend closes the connection before all ten bytes, which the client sees as the remote
    // host closing.
    cut.cutBody = true;
    backend.on("GET", "/api/file", cut);

    const Outcome outcome = outcomeOf(send("GET", backend.baseUrl() + "/file"));
    QCOMPARE(outcome.error, QNetworkReply::RemoteHostClosedError);
    QVERIFY(outcome.body.size() < 10);
}

void TestFakeBackend::answersHeadWithoutBody()
{
    FakeBackend backend;
    // This target is outside /api, so scripts are not limited to the API path.
    backend.on("HEAD", "/videos/intro.mp4", FakeAnswer::text(200, "12345", "video/mp4"));
    backend.on("GET", "/videos/intro.mp4", FakeAnswer::text(200, "12345", "video/mp4"));

    RawClient client(backend.port());
    client.send("HEAD /videos/intro.mp4 HTTP/1.1\r\nHost: x\r\n\r\n");
    // Asking as HEAD keeps the parser from waiting for the five announced bytes.
    const std::optional<RawAnswer> head = client.nextAnswer(true);
    QVERIFY(head);
    QCOMPARE(head->headers.value("content-length"), "5");

    // Body bytes after the HEAD answer would show up in front of this one.
    client.send("GET /videos/intro.mp4 HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::optional<RawAnswer> get = client.nextAnswer();
    QVERIFY(get);
    QCOMPARE(get->status, 200);
    QCOMPARE(get->body, "12345");
}

void TestFakeBackend::answersOneRequestAtATimeInArrivalOrder()
{
    FakeBackend backend;
    FakeAnswer slow = FakeAnswer::text(200, "slow");
    slow.delayMs = 200;
    backend.on("POST", "/api/slow", slow);
    backend.on("GET", "/api/fast", FakeAnswer::text(200, "fast"));

    RawClient client(backend.port());
    client.send("POST /api/slow HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello");
    // Waiting first makes the slow POST be in progress when both GETs arrive in one write; answers
    // must still come back slow, fast, fast.
    QVERIFY(backend.waitForRequests(1));
    client.send(
        "GET /api/fast HTTP/1.1\r\nHost: x\r\n\r\nGET /api/fast HTTP/1.1\r\nHost: x\r\n\r\n");
    QStringList bodies;
    for (int answer = 0; answer < 3; ++answer)
        bodies.append(QString::fromUtf8(client.nextAnswer().value_or(RawAnswer{}).body));
    QCOMPARE(bodies, QStringList({"slow", "fast", "fast"}));

    const QList<FakeRequest> recorded = backend.requests();
    QCOMPARE(recorded.size(), 3);
    QCOMPARE(recorded.first().body, "hello");
    QCOMPARE(recorded.last().target, "/api/fast");
}

void TestFakeBackend::closesConnectionWhenAsked_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("keepsOpen");

    // HTTP/1.1 stays open and HTTP/1.0 closes by default, and a Connection header overrides
    // either; "Close" in capitals checks that the value is matched without regard to case.
    QTest::newRow("HTTP/1.1") << QByteArray("GET /api/x HTTP/1.1\r\nHost: x\r\n\r\n") << true;
    QTest::newRow("HTTP/1.1 close")
        << QByteArray("GET /api/x HTTP/1.1\r\nConnection: Close\r\n\r\n") << false;
    QTest::newRow("HTTP/1.0") << QByteArray("GET /api/x HTTP/1.0\r\n\r\n") << false;
    QTest::newRow("HTTP/1.0 keep-alive")
        << QByteArray("GET /api/x HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << true;
}

void TestFakeBackend::closesConnectionWhenAsked()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, keepsOpen);
    FakeBackend backend;
    backend.on("GET", "/api/x", FakeAnswer::text(200, "x"));

    RawClient client(backend.port());
    client.send(request);
    const std::optional<RawAnswer> answer = client.nextAnswer();
    QVERIFY(answer);
    QCOMPARE(answer->body, "x");
    if (keepsOpen) {
        client.send(request);
        QVERIFY(client.nextAnswer());
    } else {
        QCOMPARE(answer->headers.value("connection"), "close");
        // A connection the server closes reaches UnconnectedState here.
        QVERIFY(client.waitClosed());
    }
}

void TestFakeBackend::refusesRequestsItCannotFrame_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    // Requests whose framing cannot be read get 400, and a chunked body gets 501.
    QTest::newRow("no version") << QByteArray("GET /api/x\r\n\r\n") << 400;
    QTest::newRow("header without colon")
        << QByteArray("GET /api/x HTTP/1.1\r\nHost\r\n\r\n") << 400;
    QTest::newRow("negative length")
        << QByteArray("POST /api/x HTTP/1.1\r\nContent-Length: -3\r\n\r\n") << 400;
    QTest::newRow("chunked body") << QByteArray(
        "POST /api/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nhello\r\n0\r\n\r\n") << 501;
}

void TestFakeBackend::refusesRequestsItCannotFrame()
{
    QFETCH(QByteArray, request);
    FakeBackend backend;

    RawClient client(backend.port());
    client.send(request);
    const std::optional<RawAnswer> answer = client.nextAnswer();
    QVERIFY(answer);
    QTEST(answer->status, "status");
    QVERIFY(client.waitClosed());
    // Refused requests never reach the scripted answers, so none is recorded.
    QVERIFY(backend.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestFakeBackend)

#include "tst_fakebackend.moc"
