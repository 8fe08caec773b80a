#pragma once

#include "HttpResult.h"

#include <QTcpSocket>

// A bare TCP connection for checking connection handling byte by byte.
class RawHttpConnection
{
public:
    explicit RawHttpConnection(quint16 port); // waits until connected

    bool isConnected() const;
    void send(const QByteArray &bytes);
    // One answer: head, then a body of Content-Length bytes unless it answers a HEAD request.
    HttpResult readResponse(bool answersHead = false);
    // True once the server has closed the connection.
    bool waitForClose();

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};
