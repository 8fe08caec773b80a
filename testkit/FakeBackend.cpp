/*
 * Runs a loopback HTTP server for client tests: each accepted socket becomes a FakeConnection that
 * parses requests and passes each one to respond(). respond() records the request, hands it to the
 * arrival observer, then finds the script keyed by method and exact target and returns its next
 * answer, repeating the last one. The scripts, the request log and the last cut answer live in the
 * backend, so every connection shares them. An answer that cuts its body is remembered for two
 * seconds, so an identical request sent again at once is dropped instead of served.
 */
#include "FakeBackend.h"

#include "FakeConnection.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QByteArray serialized(const QJsonValue &value)
{
    // QJsonDocument holds only objects and arrays; wrapping lets scalars and null go out too.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the first and last byte, which are the brackets of the one-element array: true
    // serializes as "[true]" and becomes "true".
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

// Always sets a JSON Content-Type whatever the body is; text() is the way to send any other
// Content-Type or none.
FakeAnswer FakeAnswer::json(int status, const QJsonValue &body)
{
    return {status, {{"Content-Type", "application/json"}}, serialized(body)};
}

FakeAnswer FakeAnswer::html(int status, const QByteArray &page)
{
    return {status, {{"Content-Type", "text/html; charset=utf-8"}}, page};
}

FakeAnswer FakeAnswer::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    FakeAnswer answer{status, {}, body};
    // An empty content type sends no Content-Type header at all, which the default argument never
    // does.
    if (!contentType.isEmpty())
        answer.headers.append({"Content-Type", contentType});
    return answer;
}

FakeAnswer FakeAnswer::file(const QString &path)
{
    // Status 200 and these headers are what HEAD gets; for GET the connection takes the status and
    // Content-Range from the asked range, and the body comes from the file, not from body.
    FakeAnswer answer{200, {{"Content-Type", "video/mp4"}, {"Accept-Ranges", "bytes"}}, {}};
    answer.bodyFile = path;
    return answer;
}

QJsonObject FakeRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

QByteArray FakeRequest::header(const QByteArray &name) const
{
    return headers.value(name.toLower());
}

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
{
    // With no port given, listen() takes any free port; if it fails, qFatal aborts the whole test
    // process.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("FakeBackend cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Takes every pending socket in one signal, since several may queue before it runs; each
        // connection is a child of the backend and shares respond().
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            new FakeConnection(
                socket, [this](const FakeRequest &request) { return respond(request); }, this);
    });
}

quint16 FakeBackend::port() const
{
    return m_server.serverPort();
}

QString FakeBackend::baseUrl() const
{
    return rootUrl() + QStringLiteral("/api");
}

QString FakeBackend::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeBackend::on(const QByteArray &method, const QString &target, const FakeAnswer &answer)
{
    onSequence(method, target, {answer});
}

void FakeBackend::onSequence(const QByteArray &method, const QString &target,
                             const QList<FakeAnswer> &answers)
{
    // An empty list removes the script, so the target gets the 404 "not scripted" answer again; a
    // non-empty list replaces any script and starts its served count at 0.
    if (answers.isEmpty())
        m_scripts.remove({method, target});
    else
        m_scripts.insert({method, target}, Script{answers});
}

void FakeBackend::serveFile(const QString &target, const QString &path)
{
    // Two separate scripts, one per method, each with a single answer that repeats.
    on("HEAD", target, FakeAnswer::file(path));
    on("GET", target, FakeAnswer::file(path));
}

void FakeBackend::setArrivalObserver(std::function<void(const FakeRequest &)> observer)
{
    m_arrivalObserver = std::move(observer);
}

QList<FakeRequest> FakeBackend::requests() const
{
    return m_requests;
}

QList<FakeRequest> FakeBackend::requestsTo(const QByteArray &method, const QString &target) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_requests) {
        if (request.method == method && request.target == target)
            matching.append(request);
    }
    return matching;
}

void FakeBackend::clearRequests()
{
    m_requests.clear();
}

bool FakeBackend::waitForRequests(int count, int timeoutMs)
{
    // Counts every request recorded since the last clearRequests(), dropped repeats included;
    // qWaitFor spins the event loop so the backend can answer meanwhile.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

FakeAnswer FakeBackend::respond(FakeRequest request)
{
    constexpr qint64 repeatWindowMs = 2000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A repeat must come within 2000 ms of the cut with the same method, target and headers: cut
    // at t=1000, an identical request at t=1500 is dropped, one at t=3000 is scripted normally.
    if (m_lastCut && now - m_lastCut->atMs < repeatWindowMs
        && m_lastCut->request.method == request.method
        && m_lastCut->request.target == request.target
        && m_lastCut->request.headers == request.headers) {
        // Reset so only the first identical repeat is dropped; a second one is answered from the
        // script.
        m_lastCut.reset();
        request.repeatsCutRequest = true;
        m_requests.append(request);
        if (m_arrivalObserver)
            m_arrivalObserver(request);
        // The script is never looked up on this path, so the repeat consumes no scripted answer.
        FakeAnswer dropped;
        dropped.dropWithoutAnswer = true;
        return dropped;
    }
    // Recorded on arrival, before any delay, so a test can see a request whose answer is still pending.
    m_requests.append(request);
    if (m_arrivalObserver)
        m_arrivalObserver(request);
    const auto script = m_scripts.find({request.method, request.target});
    if (script == m_scripts.end()) {
        const QString message = QStringLiteral("not scripted: %1 %2")
                                    .arg(QString::fromLatin1(request.method), request.target);
        return FakeAnswer::json(404, QJsonObject{{QStringLiteral("message"), message}});
    }
    // served keeps growing and qMin clamps the index to the last answer: with answers A and B, the
    // third and every later request gets B.
    const FakeAnswer answer = script->answers.at(qMin(script->served, script->answers.size() - 1));
    ++script->served;
    // Only an answer cut after some of its body can be taken for a whole one and sent again.
    const bool cutAfterSomeBody
        = answer.sendAtMost > 0 || (answer.cutBody && answer.body.size() > 1);
    // A stalling answer never sets m_lastCut, so an identical request afterwards is served from
    // the script.
    if (cutAfterSomeBody && !answer.stallInsteadOfCut)
        m_lastCut = CutRequest{request, now};
    return answer;
}
