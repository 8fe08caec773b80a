#include "http/ConnectionGuard.h"

#include "http/GuardedConnection.h"
#include "http/ResponseBytes.h"

#include <QTimer>

namespace {

// Clients that cannot be served at once wait in the kernel's queue rather than being reset.
constexpr int listenBacklog = 1024;

} // namespace

ConnectionGuard::ConnectionGuard(ConnectionLimits limits, RequestAnswerer answerer, QObject *parent)
    : QTcpServer(parent),
      m_limits(limits),
      m_answerer(std::move(answerer))
{
    setListenBacklogSize(listenBacklog);
}

qint64 ConnectionGuard::maxBodyBytes(const QString &path) const
{
    return m_maxBodyBytes ? m_maxBodyBytes(path) : Router::defaultMaxBodyBytes;
}

void ConnectionGuard::incomingConnection(qintptr descriptor)
{
    if (m_open >= m_limits.maxConnections) {
        refuse(descriptor);
        return;
    }
    auto *connection = new GuardedConnection(this, m_limits);
    ++m_open;
    if (!connection->adopt(descriptor))
        delete connection;
}

void ConnectionGuard::refuse(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Answer once the request has arrived and been drained: closing with unread bytes makes the
    // kernel reset the connection, and the client could lose the answer.
    connect(socket, &QIODevice::readyRead, socket, [socket] {
        socket->readAll();
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(closingAnswer(StatusCode::ServiceUnavailable,
                                    QStringLiteral("Сервер перегружен, попробуйте позже")));
        socket->disconnectFromHost();
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(m_limits.idleTimeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}
