#pragma once

#include "FakeBackend.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;

// One accepted connection of FakeBackend. Requests on it are answered strictly one after
// another in arrival order, as HTTP/1.1 requires, even when an earlier answer is delayed.
class FakeConnection : public QObject
{
    Q_OBJECT
public:
    using Responder = std::function<FakeAnswer(const FakeRequest &)>;

    FakeConnection(QTcpSocket *socket, Responder responder, QObject *parent);

private:
    void serveNext();
    void send(const FakeAnswer &answer, bool headOnly, bool closeAfter);

    QTcpSocket *m_socket;
    Responder m_responder;
    QByteArray m_received;
    bool m_answering = false;
};
