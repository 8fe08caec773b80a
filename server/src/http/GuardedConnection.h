#pragma once

#include "http/ApiResponse.h"
#include "http/RequestHead.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class ConnectionGuard;
struct ConnectionLimits;

// One client connection. It frames each request itself under the limits (head size and header
// count, a deadline for the whole request that a trickle cannot extend, a body limit per route)
// and hands the server one request at a time, reading the next only once the previous answer
// is written: answers stay in order, a pipelining client waits for itself, and buffering stays
// bounded. Requests beyond the limits or with ambiguous framing are answered here and the
// connection closed; so is an idle connection. Deletes itself once the client has gone.
class GuardedConnection final : public QObject
{
    Q_OBJECT

public:
    GuardedConnection(ConnectionGuard *guard, const ConnectionLimits &limits);
    ~GuardedConnection() override;

    // Takes the accepted descriptor; false when it cannot be used.
    bool adopt(qintptr descriptor);

private:
    enum class State { AwaitingRequest, InFlight, Closing };

    void serveNext();
    bool readHead();
    void dispatch(HttpRequest request);
    void send(const ApiResponse &response);
    void streamFile();
    void responseWritten();
    void refuse(StatusCode status, const QString &message);
    void closeIfIdle();
    void close();

    QPointer<ConnectionGuard> m_guard;
    HeadLimits m_limits;
    QTcpSocket *m_client;
    QTimer m_idleTimer;
    QTimer m_requestTimer;
    QByteArray m_received; // read from the client, not yet handed on
    RequestHead m_head; // of the request at the start of m_received, once read
    State m_state = State::AwaitingRequest;
    bool m_closeAfterResponse = false;
    bool m_headOnly = false; // the request in flight is HEAD
    std::unique_ptr<QFile> m_file; // the body being streamed, with what is left of it
    qint64 m_fileRemaining = 0;
};
