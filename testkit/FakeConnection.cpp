/*
 * Speaks just enough HTTP/1.1 on one socket for the fake backend: bytes gather in m_received,
 * takeRequest() cuts one framed request off the front, the responder picks an answer, and send()
 * writes it after the answer's delay. m_answering blocks parsing of further requests until
 * finishAnswer() clears it, so pipelined requests are answered in order. File bodies are streamed
 * by pumpFile(), which each bytesWritten signal calls again, while in-memory bodies go out in one
 * write. m_ending, set by send(), decides whether finishAnswer() serves the next request, closes
 * the socket or leaves it silent.
 */
#include "FakeConnection.h"

#include <QFile>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Incomplete means wait for more bytes; Malformed and UnframedBody each get an error answer and
// the connection is then closed.
enum class ParseState { Incomplete, Complete, Malformed, UnframedBody };

struct ParseResult
{
    ParseState state = ParseState::Incomplete;
    FakeRequest request;
    bool keepAlive = true;
};

// A result holding only a state, with an empty request, for the two error states.
ParseResult unusable(ParseState state)
{
    ParseResult result;
    result.state = state;
    return result;
}

// Takes one complete request off the front of the buffer; leaves the buffer alone otherwise.
ParseResult takeRequest(QByteArray &buffer)
{
    // Until the blank line after the headers has arrived the result is Incomplete and nothing is
    // consumed.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return {};

    // Lines are split on LF with any trailing CR chopped, so bare-LF lines inside the head are
    // accepted too.
    QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    // Needs exactly three space-separated parts: "GET /a HTTP/1.1" passes, while a target
    // containing a space or an "HTTP/2" version is Malformed.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return unusable(ParseState::Malformed);

    ParseResult result;
    FakeRequest &request = result.request;
    request.method = requestLine[0];
    request.target = QString::fromUtf8(requestLine[1]);
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        // No colon, or a colon at position 0 (an empty name), makes the request Malformed.
        if (colon <= 0)
            return unusable(ParseState::Malformed);
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Repeated headers are joined with ", ": the lines "Accept: a" and "Accept: b" give "a,
        // b".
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
        // A non-numeric or negative length is Malformed; without Content-Length the body is empty.
        if (!ok || length < 0)
            return unusable(ParseState::Malformed);
    }
    const qsizetype bodyStart = headEnd + 4;
    // Waits for the whole body before consuming anything, so a partial body stays in the buffer
    // for the next readyRead.
    if (buffer.size() - bodyStart < length)
        return {};

    request.body = buffer.mid(bodyStart, length);
    // Removes exactly this request; the bytes of a pipelined next request stay for the following
    // call.
    buffer.remove(0, bodyStart + length);
    const QByteArray connection = request.header("connection").toLower();
    // HTTP/1.1 keeps the connection unless Connection contains "close"; any other "HTTP/1."
    // version keeps it only when "keep-alive" is asked for.
    result.keepAlive = requestLine[2] == "HTTP/1.1" ? !connection.contains("close")
                                                    : connection.contains("keep-alive");
    result.state = ParseState::Complete;
    return result;
}

// Unlisted codes get the generic phrase "Status", so any status a test scripts still forms a valid
// status line.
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

// Streaming keeps at most this much waiting in the socket, and reads the file this much at a time.
constexpr qint64 socketBacklog = 1024 * 1024;
constexpr qint64 fileChunk = 256 * 1024;

// What part of a file an answer carries, with its status and range headers.
struct FileSlice
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 offset = 0;
    qint64 length = 0;
};

// One range of the form "bytes=N-" or "bytes=N-M"; anything else asks for the whole file.
FileSlice sliceFor(const QByteArray &range, qint64 size)
{
    // Starts as status 200 with the whole file at offset 0, which is also the answer to no range,
    // several ranges or an unreadable one.
    FileSlice slice;
    slice.length = size;
    if (!range.startsWith("bytes=") || range.contains(','))
        return slice;
    // mid(6) skips "bytes=" before splitting start from end.
    const QList<QByteArray> bounds = range.mid(6).split('-');
    bool startOk = false;
    const qint64 start = bounds.value(0).trimmed().toLongLong(&startOk);
    // "bytes=-500" fails startOk and "bytes=5" has no dash, so both get the whole file with 200.
    if (bounds.size() != 2 || !startOk || start < 0)
        return slice;
    if (start >= size) {
        slice.status = 416;
        slice.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        slice.length = 0;
        return slice;
    }
    bool endOk = false;
    const qint64 askedEnd = bounds.at(1).trimmed().toLongLong(&endOk);
    // An open or unreadable end means the last byte, and an end past the file is clamped:
    // "bytes=100-5000" on 1000 bytes gives offset 100, length 900 and "bytes 100-999/1000".
    const qint64 end = endOk ? qMin(askedEnd, size - 1) : size - 1;
    slice.status = 206;
    slice.offset = start;
    slice.length = end - start + 1;
    slice.headers.append({"Content-Range",
                          "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                              + QByteArray::number(size)});
    return slice;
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
    // Reparenting makes the socket get deleted together with the connection.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_received += m_socket->readAll();
        serveNext();
    });
    // A disconnect from either side deletes the connection later, and with it the socket and any
    // open file.
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Streaming resumes as the socket drains; once m_file is reset this does nothing.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_file)
            pumpFile();
    });
}

FakeConnection::~FakeConnection() = default;

void FakeConnection::serveNext()
{
    // While an answer is delayed or streaming, new bytes only gather; finishAnswer() calls
    // serveNext() again.
    if (m_answering)
        return;
    ParseResult parsed = takeRequest(m_received);
    switch (parsed.state) {
    case ParseState::Incomplete:
        return;
    case ParseState::Malformed:
        // Error answers pass closeAfter, so the socket is closed after them and the rest of the
        // buffer is never parsed.
        m_answering = true;
        send(refusal(400, "malformed request"), {}, true);
        return;
    case ParseState::UnframedBody:
        m_answering = true;
        send(refusal(501, "request bodies must carry Content-Length"), {}, true);
        return;
    case ParseState::Complete:
        break;
    }

    // The responder runs at parse time, before the delay, so the backend records the request as it
    // arrives.
    const FakeAnswer answer = m_responder(parsed.request);
    const bool closeAfter = !parsed.keepAlive;
    m_answering = true;
    // Even a delay of 0 defers sending to the event loop; the answer and request are captured by
    // value because parsed goes out of scope.
    QTimer::singleShot(answer.delayMs, this, [this, answer, request = parsed.request, closeAfter] {
        send(answer, request, closeAfter);
    });
}

void FakeConnection::send(const FakeAnswer &answer, const FakeRequest &request, bool closeAfter)
{
    // Closes without writing anything; m_answering stays true, so nothing more is parsed on this
    // socket.
    if (answer.dropWithoutAnswer) {
        m_socket->disconnectFromHost();
        return;
    }
    const bool headOnly = request.method == "HEAD";
    int status = answer.status;
    QList<QPair<QByteArray, QByteArray>> headers = answer.headers;
    qint64 length = answer.body.size();
    // For a file, status, length and range headers come from sliceFor() and answer.body is not
    // sent.
    if (!answer.bodyFile.isEmpty()) {
        m_file = std::make_unique<QFile>(answer.bodyFile);
        if (!m_file->open(QIODevice::ReadOnly))
            qFatal("FakeBackend cannot read %s", qPrintable(answer.bodyFile));
        const QByteArray range
            = answer.ignoreRange || headOnly ? QByteArray() : request.header("range");
        const FileSlice slice = sliceFor(range, m_file->size());
        status = slice.status;
        headers += slice.headers;
        length = slice.length;
        m_file->seek(slice.offset);
    }

    QByteArray head
        = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : std::as_const(headers))
        head += name + ": " + value + "\r\n";
    // Content-Length always carries the full length, so a cut answer still promises the whole
    // body.
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (closeAfter)
        head += "Connection: close\r\n";
    m_socket->write(head + "\r\n");

    // cutBody halves the length and sendAtMost caps it further: a 1000-byte body with cutBody and
    // sendAtMost 300 sends 300 bytes; HEAD sends none.
    qint64 toSend = answer.cutBody ? length / 2 : length;
    if (answer.sendAtMost >= 0)
        toSend = qMin(toSend, answer.sendAtMost);
    if (headOnly)
        toSend = 0;
    // cutShort is set when fewer bytes go out than Content-Length promises, and never for HEAD.
    m_ending
        = {!headOnly && (answer.cutBody || toSend < length), answer.stallInsteadOfCut, closeAfter};
    if (m_file) {
        m_fileBytesLeft = toSend;
        pumpFile();
        return;
    }
    m_socket->write(answer.body.left(toSend));
    finishAnswer();
}

void FakeConnection::pumpFile()
{
    // Writes chunks of at most 256 KiB until the slice is sent or 1 MiB waits in the socket, so a
    // 3 MiB slice goes out over several bytesWritten rounds.
    while (m_fileBytesLeft > 0 && m_socket->bytesToWrite() < socketBacklog) {
        const QByteArray chunk = m_file->read(qMin(fileChunk, m_fileBytesLeft));
        if (chunk.isEmpty()) {
            m_ending.cutShort = true; // the file shrank under us: the answer cannot be whole
            break;
        }
        m_socket->write(chunk);
        m_fileBytesLeft -= chunk.size();
    }
    if (m_fileBytesLeft > 0 && !m_ending.cutShort)
        return; // bytesWritten calls again
    // Resetting m_file stops the bytesWritten handler from calling pumpFile() again.
    m_file.reset();
    m_fileBytesLeft = 0;
    finishAnswer();
}

void FakeConnection::finishAnswer()
{
    if (m_ending.cutShort && m_ending.stall)
        return; // silent until the client gives up; no further request is answered
    // A cut or an asked-for close ends the connection; otherwise the next buffered request, if
    // complete, is answered at once.
    if (m_ending.cutShort || m_ending.closeAfter) {
        m_socket->disconnectFromHost();
        return;
    }
    m_answering = false;
    serveNext();
}
