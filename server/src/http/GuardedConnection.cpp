#include "http/GuardedConnection.h"

#include "http/ConnectionGuard.h"
#include "http/RawAnswer.h"

namespace {

constexpr qint64 readChunk = 16 * 1024;
// Answers a client has not taken yet; past this the next request waits until it reads them.
constexpr qint64 mostUnsentAnswerBytes = 64 * 1024;

} // namespace

GuardedConnection::GuardedConnection(ConnectionGuard *guard, const ConnectionLimits &limits)
    : QTcpSocket(guard),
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
        if (m_state == State::InFlight)
            return;
        m_idleTimer.start();
        serveNext();
    });
    connect(m_client, &QAbstractSocket::disconnected, this, &GuardedConnection::clientGone);
}

GuardedConnection::~GuardedConnection()
{
    // Counted here rather than on a signal: the HTTP server disconnects every signal of a socket
    // whose request it cannot parse.
    if (m_guard)
        m_guard->connectionClosed();
}

bool GuardedConnection::adopt(qintptr descriptor)
{
    if (!m_client->setSocketDescriptor(descriptor))
        return false;
    setPeerAddress(m_client->peerAddress());
    setPeerPort(m_client->peerPort());
    setLocalAddress(m_client->localAddress());
    setLocalPort(m_client->localPort());
    QIODevice::open(QIODevice::ReadWrite);
    setSocketState(ConnectedState);
    m_idleTimer.start();
    return true;
}

GuardedConnection *GuardedConnection::from(QTcpSocket *socket)
{
    return qobject_cast<GuardedConnection *>(socket);
}

void GuardedConnection::requestStarted()
{
    m_idleTimer.stop();
}

void GuardedConnection::responseSent()
{
    m_request.clear();
    if (m_closeAfterResponse) {
        disconnectFromHost();
        return;
    }
    m_state = State::AwaitingRequest;
    m_idleTimer.start();
    // Later, not now: a long pipeline must neither nest calls nor keep other clients waiting.
    QMetaObject::invokeMethod(this, &GuardedConnection::serveNext, Qt::QueuedConnection);
}

qint64 GuardedConnection::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + m_request.size();
}

void GuardedConnection::disconnectFromHost()
{
    m_state = State::Closing;
    m_requestTimer.stop();
    m_client->disconnectFromHost(); // sends what is buffered first
    if (m_client->state() != UnconnectedState)
        m_idleTimer.start(); // a peer that stops reading the answer is dropped when idle
}

qint64 GuardedConnection::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_request.size()));
    memcpy(data, m_request.constData(), size_t(count));
    m_request.remove(0, count);
    return count;
}

qint64 GuardedConnection::writeData(const char *data, qint64 size)
{
    return m_client->write(data, size);
}

void GuardedConnection::serveNext()
{
    if (m_state != State::AwaitingRequest || m_client->bytesToWrite() > mostUnsentAnswerBytes)
        return; // what arrives meanwhile stays with the client socket and the kernel
    readFromClient();
    if (frameRequest())
        Q_EMIT readyRead();
}

void GuardedConnection::readFromClient()
{
    // Never more than one request ahead: a head at its limit, or the request being framed.
    const RequestHead head = readRequestHead(m_received, m_limits);
    const qint64 wanted = head.outcome == RequestHead::Outcome::Complete
        ? head.headBytes + head.bodyBytes
        : m_limits.maxHeadBytes + 1;
    if (m_received.size() < wanted)
        m_received += m_client->read(wanted - m_received.size());
}

bool GuardedConnection::frameRequest()
{
    if (m_received.isEmpty())
        return false;
    m_idleTimer.stop();
    if (!m_requestTimer.isActive())
        m_requestTimer.start();

    const RequestHead head = readRequestHead(m_received, m_limits);
    switch (head.outcome) {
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
    if (m_guard && head.bodyBytes > m_guard->maxBodyBytes(head.path)) {
        refuse(StatusCode::PayloadTooLarge, QStringLiteral("Слишком большое тело запроса"));
        return false;
    }
    const qsizetype length = head.headBytes + head.bodyBytes;
    if (m_received.size() < length)
        return false;
    m_requestTimer.stop();
    m_request = m_received.left(length);
    m_received.remove(0, length);
    m_closeAfterResponse = head.closeAfter;
    m_state = State::InFlight;
    return true;
}

void GuardedConnection::refuse(StatusCode status, const QString &message)
{
    m_received.clear();
    m_client->write(closingAnswer(status, message));
    disconnectFromHost();
}

void GuardedConnection::closeIfIdle()
{
    if (m_state == State::InFlight)
        return; // the answer restarts the timer
    if (m_client->state() == ConnectedState)
        disconnectFromHost();
    else
        m_client->abort(); // still flushing to a peer that stopped reading
}

void GuardedConnection::clientGone()
{
    m_state = State::Closing;
    m_idleTimer.stop();
    m_requestTimer.stop();
    setSocketState(UnconnectedState);
    Q_EMIT disconnected(); // the HTTP server deletes this once no answer is pending
}
