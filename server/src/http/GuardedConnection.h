#pragma once

#include "http/ApiResponse.h"
#include "http/RequestHead.h"

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

class ConnectionGuard;
struct ConnectionLimits;

// One client connection as the HTTP server sees it: a stand-in socket in front of the client's
// real one. Qt HttpServer 6.4 reads whatever arrives, parses pipelined requests into one
// another, answers them out of order, and knows no limits, closing or idle time. So this object
// reads the client itself and lets the HTTP server read one checked request at a time, the next
// only once the previous answer is written; nothing more is read meanwhile, so a pipelining
// client waits for itself and buffering stays bounded. Requests beyond the limits or with
// ambiguous framing are answered here and the connection closed; so is a request not complete
// within its deadline, and an idle connection.
class GuardedConnection final : public QTcpSocket
{
    Q_OBJECT

public:
    // Takes the accepted descriptor; false when it cannot be used.
    GuardedConnection(ConnectionGuard *guard, const ConnectionLimits &limits);
    ~GuardedConnection() override;
    bool adopt(qintptr descriptor);

    static GuardedConnection *from(QTcpSocket *socket);

    // Whether the answer now being prepared must carry "Connection: close".
    bool closesAfterResponse() const { return m_closeAfterResponse; }

    // The HTTP server handed the request to a handler / its answer has been written.
    void requestStarted();
    void responseSent();

    qint64 bytesAvailable() const override;
    void disconnectFromHost() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    enum class State { AwaitingRequest, InFlight, Closing };

    void serveNext();
    bool frameRequest();
    void readFromClient();
    void refuse(StatusCode status, const QString &message);
    void closeIfIdle();
    void clientGone();

    QPointer<ConnectionGuard> m_guard;
    HeadLimits m_limits;
    QTcpSocket *m_client;
    QTimer m_idleTimer;
    QTimer m_requestTimer;
    QByteArray m_received; // read from the client, not yet handed on
    QByteArray m_request; // the request the HTTP server is reading
    State m_state = State::AwaitingRequest;
    bool m_closeAfterResponse = false;
};
