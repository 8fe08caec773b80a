#include "http/ConnectionGuard.h"

#include "http/ApiResponse.h"
#include "http/GuardedConnection.h"

#include <QTimer>

namespace {

QByteArray overloadedAnswer()
{
    const ApiResponse response = ApiResponse::error(
        StatusCode::ServiceUnavailable, QStringLiteral("Сервер перегружен, попробуйте позже"));
    return QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Type: ")
        + response.contentType + QByteArrayLiteral("\r\nContent-Length: ")
        + QByteArray::number(response.body.size())
        + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + response.body;
}

} // namespace

ConnectionGuard::ConnectionGuard(ConnectionLimits limits, QObject *parent)
    : QTcpServer(parent),
      m_limits(limits)
{}

void ConnectionGuard::incomingConnection(qintptr descriptor)
{
    if (m_open >= m_limits.maxConnections) {
        refuse(descriptor);
        return;
    }
    auto *connection = new GuardedConnection(this, m_limits.idleTimeout);
    ++m_open;
    if (!connection->setSocketDescriptor(descriptor)) {
        delete connection;
        return;
    }
    addPendingConnection(connection);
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
        socket->write(overloadedAnswer());
        socket->disconnectFromHost();
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(m_limits.idleTimeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}
