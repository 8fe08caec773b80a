// Requests per second that tivola-server answers on one keep-alive loopback connection, for
// an anonymous route and for a route behind the token check, as ratios to the anchor server
// (bench/anchor_http.cpp) measured in the same run.
#include "HttpHead.h"
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Each target gets 5 rounds of 3000 sequential requests.
constexpr int requestsPerRound = 3000;
constexpr int rounds = 5;

// One HTTP/1.1 exchange on an open connection; returns the status and fills the body.
std::optional<int> exchange(QTcpSocket &socket, const QByteArray &request,
                            QByteArray *body = nullptr)
{
    socket.write(request);
    QByteArray buffer;
    qsizetype headEnd = -1;
    // Each wait allows up to 5 s for more bytes. A timeout gives nullopt.
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!socket.waitForReadyRead(5000))
            return std::nullopt;
        buffer += socket.readAll();
    }
    // contentLength expects a lower-case head without its blank line.
    const qsizetype length = contentLength(buffer.left(headEnd).toLower());
    while (buffer.size() < headEnd + 4 + length) {
        if (!socket.waitForReadyRead(5000))
            return std::nullopt;
        buffer += socket.readAll();
    }
    if (body)
        *body = buffer.mid(headEnd + 4, length);
    // The status is the three digits at bytes 9–11 of the status line.
    return buffer.mid(9, 3).toInt();
}

QByteArray getRequest(const QByteArray &path, const QByteArray &token = {})
{
    QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    return request + "\r\n";
}

// Requests per second over one round on a fresh connection; 0 when the server fails.
double measureRound(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return 0;
    QElapsedTimer timer;
    // The timer starts after the connection is made, so the connect time is not counted.
    timer.start();
    for (int i = 0; i < requestsPerRound; ++i) {
        if (!exchange(socket, request))
            return 0;
    }
    // For example, 3000 requests in 0.5 s gives 6000 req/s.
    return requestsPerRound * 1e9 / double(timer.nsecsElapsed());
}

struct Target
{
    quint16 port;
    QByteArray request;
    // This stays 0 if every round failed.
    double best = 0;
};

// Rounds alternate between the targets so that a noisy moment of the machine hits them
// alike; each keeps its best round.
void measure(QList<Target> &targets)
{
    // The outer loop runs over rounds, so each round visits every target once.
    for (int round = 0; round < rounds; ++round) {
        for (Target &target : targets)
            target.best = std::max(target.best, measureRound(target.port, target.request));
    }
}

std::optional<quint16> startAnchor(QProcess &anchor)
{
    anchor.start(QStringLiteral(TIVOLA_ANCHOR_BINARY));
    if (!anchor.waitForReadyRead(10000))
        return std::nullopt;
    const QByteArray line = anchor.readLine().trimmed();
    return quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
}

QByteArray signIn(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The connect result is not checked. A failed connect shows up as a failed exchange, which
    // leads to an empty token.
    socket.waitForConnected(5000);
    const QByteArray body = R"({"login":"bench@tivola.example","password":"bench password"})";
    QByteArray answer;
    const auto status = exchange(
        socket,
        "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body,
        &answer);
    // Both a timeout (nullopt) and any status other than 200 give an empty token.
    if (status != 200)
        return {};
    return QJsonDocument::fromJson(answer).object().value("token").toString().toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    ServerFixture server;
    QProcess anchor;
    const auto anchorPort = startAnchor(anchor);
    // The login and password here must match the body that signIn sends.
    if (!server.start() || !anchorPort
        || !server.addUser("bench@tivola.example", "teen", "Бенчмарк", "bench password")) {
        std::fprintf(stderr, "could not start the servers\n");
        return 1;
    }
    const QByteArray token = signIn(server.port());
    if (token.isEmpty()) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    // The order matters: the anchor's rate is read from index 0, app-status from 1 and auth/me
    // from 2.
    QList<Target> targets{{*anchorPort, getRequest("/")},
                          {server.port(), getRequest("/api/app-status")},
                          {server.port(), getRequest("/api/auth/me", token)}};
    measure(targets);
    const double anchorRate = targets.at(0).best;
    const double statusRate = targets.at(1).best;
    const double meRate = targets.at(2).best;
    anchor.kill();
    anchor.waitForFinished();

    std::printf("anchor (fixed answer)        %9.0f req/s\n", anchorRate);
    std::printf("GET /api/app-status          %9.0f req/s   ratio %.3f\n", statusRate,
                statusRate / anchorRate);
    std::printf("GET /api/auth/me (token)     %9.0f req/s   ratio %.3f\n", meRate,
                meRate / anchorRate);
    // The exit code is 0 only when all three targets reached a nonzero rate.
    return anchorRate > 0 && statusRate > 0 && meRate > 0 ? 0 : 1;
}
