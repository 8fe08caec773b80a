/*
 * Writes one answer back to a client at most once. The first send moves the responder out, and an
 * answer for a socket that is deleted or no longer connected is dropped.
 */
#include "http/ApiReply.h"

#include "http/GuardedConnection.h"

ApiReply::ApiReply(QHttpServerResponder &&responder, QTcpSocket *socket)
    : m_responder(std::make_unique<QHttpServerResponder>(std::move(responder))),
      m_socket(socket)
{}

void ApiReply::send(const ApiResponse &response)
{
    // Taking the responder out before any check means a second send finds it empty and returns,
    // even when the first answer was dropped.
    const std::unique_ptr<QHttpServerResponder> responder = std::move(m_responder);
    if (!responder || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    GuardedConnection *connection = GuardedConnection::from(m_socket);
    responder->writeStatusLine(response.status);
    if (!response.contentType.isEmpty())
        responder->writeHeader(QByteArrayLiteral("Content-Type"), response.contentType);
    responder->writeHeader(QByteArrayLiteral("Content-Length"),
                           QByteArray::number(response.body.size()));
    if (response.retryAfterSeconds > 0) {
        responder->writeHeader(QByteArrayLiteral("Retry-After"),
                               QByteArray::number(response.retryAfterSeconds));
    }
    // When the socket belongs to a guarded connection, that connection decides whether this answer
    // ends it, and it is told once the body is written.
    if (connection && connection->closesAfterResponse())
        responder->writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    responder->writeBody(response.body);
    if (connection)
        connection->responseSent();
}
