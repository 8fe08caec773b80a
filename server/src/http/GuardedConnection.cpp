#include "http/GuardedConnection.h"

#include "http/ConnectionGuard.h"
#include "http/ResponseBytes.h"

#include <QFile>
#include <QFutureWatcher>

namespace {

constexpr qint64 readChunk = 16 * 1024;
// Answers a client has not taken yet; past this the next request waits until it reads them.
constexpr qint64 mostUnsentAnswerBytes = 64 * 1024;
// A streamed file is read in chunks and kept at most this far ahead of the client.
constexpr qint64 streamChunk = 64 * 1024;
constexpr qint64 streamWindow = 256 * 1024;

} // namespace

GuardedConnection::GuardedConnection(ConnectionGuard *guard, const ConnectionLimits &limits)
    : QObject(guard),
      m_guard(guard),
      m_limits(limits.request),
      m_client(new QTcpSocket(this))
{
    // What the client sends beyond the request being framed waits in the kernel.
    m_client->setReadBufferSize(readChunk);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(limits.idleTimeout);
    connect(&m_idleTimer, &QTimer::timeout, this, &GuardedConnection::closeIfIdle);
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(limits.requestTimeout);
    connect(&m_requestTimer, &QTimer::timeout, this, [this] {
        refuse(StatusCode::RequestTimeout, QStringLiteral("Запрос не получен вовремя"));
    });
    connect(m_client, &QIODevice::readyRead, this, &GuardedConnection::serveNext);
    connect(m_client, &QIODevice::bytesWritten, this, [this] {
        if (m_file) {
            m_idleTimer.start(); // a client taking a file slowly is not idle
            streamFile();
            return;
        }
        if (m_state == State::InFlight)
            return;
        if (m_received.isEmpty())
            m_idleTimer.start(); // a client taking a long answer slowly is not idle
        serveNext();
    });
    connect(m_client, &QAbstractSocket::disconnected, this, &GuardedConnection::close);
}

GuardedConnection::~GuardedConnection()
{
    if (m_guard)
        m_guard->connectionClosed();
}

bool GuardedConnection::adopt(qintptr descriptor)
{
    if (!m_client->setSocketDescriptor(descriptor))
        return false;
    m_idleTimer.start();
    return true;
}

void GuardedConnection::serveNext()
{
    if (m_state != State::AwaitingRequest || m_client->bytesToWrite() > mostUnsentAnswerBytes)
        return; // what arrives meanwhile stays with the client socket and the kernel
    if (m_head.outcome != RequestHead::Outcome::Complete && !readHead())
        return;
    const qsizetype length = m_head.headBytes + m_head.bodyBytes;
    if (m_received.size() < length)
        m_received += m_client->read(length - m_received.size());
    if (m_received.size() < length)
        return;

    m_requestTimer.stop();
    HttpRequest request = std::move(m_head.request);
    request.body = m_received.mid(m_head.headBytes, m_head.bodyBytes);
    request.clientAddress = m_client->peerAddress();
    m_received.remove(0, length);
    m_closeAfterResponse = m_head.closeAfter;
    m_headOnly = request.method == HttpMethod::Head;
    m_head = RequestHead();
    dispatch(std::move(request));
}

// Reads until the head of the next request is complete and its framing checked; false while it
// is not, or when the request was refused. Never reads more than a head at its limit ahead.
bool GuardedConnection::readHead()
{
    if (m_received.size() <= m_limits.maxHeadBytes)
        m_received += m_client->read(m_limits.maxHeadBytes + 1 - m_received.size());
    if (m_received.isEmpty())
        return false;
    m_idleTimer.stop();
    if (!m_requestTimer.isActive())
        m_requestTimer.start();

    m_head = readRequestHead(m_received, m_limits);
    switch (m_head.outcome) {
    case RequestHead::Outcome::Incomplete:
        return false;
    case RequestHead::Outcome::HeadTooLarge:
        refuse(StatusCode::RequestHeaderFieldsTooLarge,
               QStringLiteral("Слишком большие заголовки запроса"));
        return false;
    case RequestHead::Outcome::Malformed:
        refuse(StatusCode::BadRequest, QStringLiteral("Некорректный запрос"));
        return false;
    case RequestHead::Outcome::LengthRequired:
        refuse(StatusCode::LengthRequired, QStringLiteral("Укажите длину тела запроса"));
        return false;
    case RequestHead::Outcome::Complete:
        break;
    }
    if (m_guard && m_head.bodyBytes > m_guard->maxBodyBytes(m_head.request.path)) {
        refuse(StatusCode::PayloadTooLarge, QStringLiteral("Слишком большое тело запроса"));
        return false;
    }
    return true;
}

void GuardedConnection::dispatch(HttpRequest request)
{
    if (!m_guard)
        return;
    m_state = State::InFlight;
    HandlerResult result = m_guard->answer(request);
    if (const auto *response = std::get_if<ApiResponse>(&result)) {
        send(*response);
        return;
    }
    // A watcher rather than a continuation with this as its context: Qt 6.4 aborts when the
    // context of a pending continuation is deleted, and a client may go before its answer is
    // ready. The watcher goes with this object and the answer is dropped.
    auto *watcher = new QFutureWatcher<ApiResponse>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        send(watcher->result());
    });
    watcher->setFuture(std::get<QFuture<ApiResponse>>(result));
}

void GuardedConnection::send(const ApiResponse &response)
{
    const bool withFile = response.file && !m_headOnly;
    if (withFile) {
        m_file = std::make_unique<QFile>(response.file->path);
        if (!m_file->open(QIODevice::ReadOnly) || !m_file->seek(response.file->offset)) {
            m_file.reset();
            send(internalError()); // nothing of the answer has been written yet
            return;
        }
        m_fileRemaining = response.file->length;
    }
    m_client->write(responseBytes(response, m_closeAfterResponse, m_headOnly));
    if (withFile) {
        streamFile();
        return;
    }
    m_client->flush(); // now, not one turn of the event loop later
    responseWritten();
}

// Tops up what the socket has yet to send from the file, a window at a time, so a slow client
// costs a bounded buffer however large the file.
void GuardedConnection::streamFile()
{
    while (m_fileRemaining > 0 && m_client->bytesToWrite() < streamWindow) {
        const QByteArray chunk = m_file->read(qMin(streamChunk, m_fileRemaining));
        if (chunk.isEmpty()) {
            // The file shrank or failed: the promised length cannot be kept, and a client must
            // not take what it got for the whole.
            m_client->abort();
            deleteLater();
            return;
        }
        m_client->write(chunk);
        m_fileRemaining -= chunk.size();
    }
    if (m_fileRemaining > 0)
        return;
    m_file.reset();
    responseWritten();
}

void GuardedConnection::responseWritten()
{
    if (m_closeAfterResponse) {
        close();
        return;
    }
    m_state = State::AwaitingRequest;
    m_idleTimer.start();
    // A pipelined request already here is served later, not now: a long pipeline must neither
    // nest calls nor keep other clients waiting. Anything else arrives with readyRead.
    if (!m_received.isEmpty() || m_client->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &GuardedConnection::serveNext, Qt::QueuedConnection);
}

void GuardedConnection::refuse(StatusCode status, const QString &message)
{
    m_received.clear();
    m_client->write(closingAnswer(status, message));
    close();
}

void GuardedConnection::closeIfIdle()
{
    if (m_file) {
        m_client->abort(); // stopped taking the file
        deleteLater();
        return;
    }
    if (m_state == State::InFlight)
        return; // the answer restarts the timer
    if (m_state == State::AwaitingRequest) {
        close();
        return;
    }
    m_client->abort(); // still flushing to a peer that stopped reading
    deleteLater();
}

void GuardedConnection::close()
{
    m_state = State::Closing;
    m_requestTimer.stop();
    if (m_client->state() == QAbstractSocket::UnconnectedState) {
        m_idleTimer.stop();
        deleteLater();
        return;
    }
    m_client->disconnectFromHost(); // sends what is buffered first, then signals disconnected
    if (m_client->state() != QAbstractSocket::UnconnectedState)
        m_idleTimer.start(); // a peer that stops reading the answer is dropped when idle
}
