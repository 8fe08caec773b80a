#include "FakeConnection.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

namespace {

enum class ParseState { Incomplete, Complete, Malformed, UnframedBody };

struct ParseResult
{
    ParseState state = ParseState::Incomplete;
    FakeRequest request;
    bool keepAlive = true;
};

ParseResult unusable(ParseState state)
{
    ParseResult result;
    result.state = state;
    return result;
}

// Takes one complete request off the front of the buffer; leaves the buffer alone otherwise.
ParseResult takeRequest(QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return {};

    QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return unusable(ParseState::Malformed);

    ParseResult result;
    FakeRequest &request = result.request;
    request.method = requestLine[0];
    request.target = QString::fromUtf8(requestLine[1]);
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return unusable(ParseState::Malformed);
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        const auto existing = request.headers.find(name);
        if (existing == request.headers.end())
            request.headers.insert(name, value);
        else
            *existing += ", " + value;
    }

    // Without Content-Length the end of a body is unknown: guessing would shift every later request.
    if (request.headers.contains("transfer-encoding"))
        return unusable(ParseState::UnframedBody);
    qsizetype length = 0;
    if (request.headers.contains("content-length")) {
        bool ok = false;
        length = request.header("content-length").toLongLong(&ok);
        if (!ok || length < 0)
            return unusable(ParseState::Malformed);
    }
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < length)
        return {};

    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    const QByteArray connection = request.header("connection").toLower();
    result.keepAlive = requestLine[2] == "HTTP/1.1" ? !connection.contains("close")
                                                    : connection.contains("keep-alive");
    result.state = ParseState::Complete;
    return result;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

FakeAnswer refusal(int status, const char *message)
{
    return FakeAnswer::json(status,
                            QJsonObject{{QStringLiteral("message"), QString::fromLatin1(message)}});
}

} // namespace

FakeConnection::FakeConnection(QTcpSocket *socket, Responder responder, QObject *parent)
    : QObject(parent),
      m_socket(socket),
      m_responder(std::move(responder))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_received += m_socket->readAll();
        serveNext();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void FakeConnection::serveNext()
{
    if (m_answering)
        return;
    ParseResult parsed = takeRequest(m_received);
    switch (parsed.state) {
    case ParseState::Incomplete:
        return;
    case ParseState::Malformed:
        m_answering = true;
        send(refusal(400, "malformed request"), false, true);
        return;
    case ParseState::UnframedBody:
        m_answering = true;
        send(refusal(501, "request bodies must carry Content-Length"), false, true);
        return;
    case ParseState::Complete:
        break;
    }

    const FakeAnswer answer = m_responder(parsed.request);
    const bool headOnly = parsed.request.method == "HEAD";
    const bool closeAfter = !parsed.keepAlive;
    m_answering = true;
    QTimer::singleShot(answer.delayMs, this, [this, answer, headOnly, closeAfter] {
        send(answer, headOnly, closeAfter);
    });
}

void FakeConnection::send(const FakeAnswer &answer, bool headOnly, bool closeAfter)
{
    QByteArray message = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
        + reasonPhrase(answer.status) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        message += name + ": " + value + "\r\n";
    message += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (closeAfter)
        message += "Connection: close\r\n";
    message += "\r\n";
    if (!headOnly)
        message += answer.cutBody ? answer.body.left(answer.body.size() / 2) : answer.body;
    m_socket->write(message);

    if (closeAfter || answer.cutBody) {
        m_socket->disconnectFromHost();
        return;
    }
    m_answering = false;
    serveNext();
}
