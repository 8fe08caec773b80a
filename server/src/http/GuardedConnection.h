#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

class ConnectionGuard;

// One client connection as the HTTP server sees it. Qt HttpServer 6.4 neither honours a client's
// wish to close nor ever drops an idle connection, so this socket does both:
//  - it peeks at each request head before the HTTP server consumes it (its readyRead handler is
//    connected first) to learn whether the client wants the connection closed after the answer;
//  - it closes itself once idle for the timeout, never while an answer is still being prepared.
class GuardedConnection final : public QTcpSocket
{
    Q_OBJECT

public:
    GuardedConnection(ConnectionGuard *guard, std::chrono::milliseconds idleTimeout);
    ~GuardedConnection() override;

    static GuardedConnection *from(QTcpSocket *socket);

    // Whether the answer now being prepared must carry "Connection: close".
    bool closesAfterResponse() const { return m_closeAfterResponse; }

    // The HTTP server handed a complete request to a handler / its answer has been written.
    void requestStarted();
    void responseSent();

private:
    void peekRequestHead();
    void closeIfIdle();

    QPointer<ConnectionGuard> m_guard;
    QTimer m_idleTimer;
    QByteArray m_head;
    bool m_headRead = false;
    bool m_closeAfterResponse = false;
    bool m_answering = false;
};
