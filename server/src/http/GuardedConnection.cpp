#include "http/GuardedConnection.h"

#include "http/ConnectionGuard.h"
#include "http/RequestHead.h"

namespace {

// A head this long without its end is no request of ours; stop buffering a copy of it and let
// the HTTP server reject it, closing afterwards.
constexpr qsizetype longestHead = 64 * 1024;

} // namespace

GuardedConnection::GuardedConnection(ConnectionGuard *guard, std::chrono::milliseconds idleTimeout)
    : QTcpSocket(guard),
      m_guard(guard)
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeout);
    connect(&m_idleTimer, &QTimer::timeout, this, &GuardedConnection::closeIfIdle);
    connect(this, &QIODevice::readyRead, this, &GuardedConnection::peekRequestHead);
    connect(this, &QIODevice::bytesWritten, this, [this] {
        if (!m_answering)
            m_idleTimer.start();
    });
    m_idleTimer.start();
}

GuardedConnection::~GuardedConnection()
{
    // Counted here rather than on a signal: the HTTP server disconnects every signal of a socket
    // whose request it cannot parse.
    if (m_guard)
        m_guard->connectionClosed();
}

GuardedConnection *GuardedConnection::from(QTcpSocket *socket)
{
    return qobject_cast<GuardedConnection *>(socket);
}

void GuardedConnection::requestStarted()
{
    m_answering = true;
    m_idleTimer.stop();
}

void GuardedConnection::responseSent()
{
    m_answering = false;
    m_headRead = false;
    if (m_closeAfterResponse) {
        disconnectFromHost(); // sends what is buffered first
        return;
    }
    m_idleTimer.start();
}

void GuardedConnection::peekRequestHead()
{
    if (!m_answering)
        m_idleTimer.start();
    if (m_headRead)
        return; // body bytes, or a request the server has yet to finish reading
    m_head += peek(bytesAvailable());
    const std::optional<bool> close = closeRequested(m_head);
    if (!close && m_head.size() < longestHead)
        return;
    m_closeAfterResponse = close.value_or(true);
    m_headRead = true;
    m_head.clear();
}

void GuardedConnection::closeIfIdle()
{
    if (m_answering)
        return; // the answer restarts the timer
    if (state() == ConnectedState)
        disconnectFromHost();
    else
        abort(); // still flushing to a peer that stopped reading
    if (state() == UnconnectedState)
        deleteLater();
    else
        m_idleTimer.start();
}
