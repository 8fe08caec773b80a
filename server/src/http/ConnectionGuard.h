#pragma once

#include "http/RequestHead.h"
#include "http/Router.h"

#include <QTcpServer>

#include <chrono>
#include <functional>

struct ConnectionLimits
{
    std::chrono::milliseconds idleTimeout{15000};
    int maxConnections = 1000;
    // From a request's first byte to its last: a client trickling bytes cannot hold a place.
    std::chrono::milliseconds requestTimeout{10000};
    HeadLimits request;
};

using RequestAnswerer = std::function<HandlerResult(const HttpRequest &)>;

// The server's listening socket. Accepted connections are GuardedConnections, which frame each
// request themselves and pass it to the answerer; past the connection cap a client gets a 503
// JSON answer and is closed, so a crowd of idle clients cannot exhaust the server.
class ConnectionGuard final : public QTcpServer
{
    Q_OBJECT

public:
    ConnectionGuard(ConnectionLimits limits, RequestAnswerer answerer, QObject *parent = nullptr);

    int openConnections() const { return m_open; }

    // The largest body taken at a percent-encoded path (the router's default until set); larger
    // ones are refused unread.
    void setBodyLimit(std::function<qint64(const QString &path)> maxBodyBytes)
    {
        m_maxBodyBytes = std::move(maxBodyBytes);
    }
    qint64 maxBodyBytes(const QString &path) const;

    HandlerResult answer(const HttpRequest &request) const { return m_answerer(request); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class GuardedConnection;
    void connectionClosed() { --m_open; }

    void refuse(qintptr descriptor);

    ConnectionLimits m_limits;
    RequestAnswerer m_answerer;
    std::function<qint64(const QString &path)> m_maxBodyBytes;
    int m_open = 0;
};
