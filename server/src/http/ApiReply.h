#pragma once

#include "http/ApiResponse.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

// The way back to one client. Movable into a continuation: if the client has gone by the time
// the answer is ready, the answer is dropped instead of written to a deleted socket.
class ApiReply
{
public:
    ApiReply(QHttpServerResponder &&responder, QTcpSocket *socket);

    void send(const ApiResponse &response);

private:
    std::unique_ptr<QHttpServerResponder> m_responder;
    QPointer<QTcpSocket> m_socket;
};
