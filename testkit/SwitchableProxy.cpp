/*
 * Relays each connection accepted on a loopback port to the target port by opening a second socket
 * and copying bytes both ways on readyRead and on disconnect. Both relayed sockets are kept in
 * m_sockets so that cut can stop listening and abort every one still alive. restore listens again
 * on the port picked at construction, so baseUrl stays valid across cuts.
 */
#include "SwitchableProxy.h"

SwitchableProxy::SwitchableProxy(quint16 targetPort, QObject *parent)
    : QObject(parent),
      m_target(targetPort)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &SwitchableProxy::relay);
    // Port 0 lets the system pick a free port; if listening fails, m_port stays 0.
    if (m_listener.listen(QHostAddress::LocalHost, 0))
        m_port = m_listener.serverPort();
}

QString SwitchableProxy::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port);
}

void SwitchableProxy::cut()
{
    m_listener.close();
    const QList<QPointer<QTcpSocket>> sockets = std::exchange(m_sockets, {});
    for (const QPointer<QTcpSocket> &socket : sockets) {
        // The QPointer is null once its socket is gone, e.g. a client deleted after disconnecting,
        // which takes its child server socket with it.
        if (socket)
            socket->abort();
    }
}

bool SwitchableProxy::restore()
{
    // Listening again on the same port returns false if another socket took it while the proxy was
    // cut.
    return m_listener.isListening() || m_listener.listen(QHostAddress::LocalHost, m_port);
}

void SwitchableProxy::relay()
{
    while (QTcpSocket *client = m_listener.nextPendingConnection()) {
        // The server side is a child of the client, so deleting the client after it disconnects
        // frees both.
        auto *server = new QTcpSocket(client);
        // Bytes the client sends before the server's side is connected wait in the socket's
        // write buffer.
        server->connectToHost(QHostAddress::LocalHost, m_target);
        // A cut closes both sides at once: what one side still holds has nowhere to go.
        const auto forward = [](QTcpSocket *from, QTcpSocket *to) {
            if (from->isOpen() && to->isOpen())
                to->write(from->readAll());
        };
        const auto pass = [forward](QTcpSocket *from, QTcpSocket *to) {
            connect(from, &QTcpSocket::readyRead, to, [forward, from, to] { forward(from, to); });
            connect(from, &QTcpSocket::disconnected, to, [forward, from, to] {
                forward(from, to);
                if (to->isOpen())
                    to->disconnectFromHost();
            });
        };
        pass(client, server);
        pass(server, client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        m_sockets.append(client);
        m_sockets.append(server);
    }
}
