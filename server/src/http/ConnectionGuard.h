#pragma once

#include "http/RequestHead.h"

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

// The listening socket the HTTP server is bound to. Accepted connections are GuardedConnections,
// which frame each request themselves; past the connection cap a client gets a 503 JSON answer
// and is closed, so a crowd of idle clients cannot exhaust the server.
class ConnectionGuard final : public QTcpServer
{
    Q_OBJECT

public:
    explicit ConnectionGuard(ConnectionLimits limits, QObject *parent = nullptr);

    int openConnections() const { return m_open; }

    // The largest body taken at a percent-encoded path (the router's default until set); larger
    // ones are refused unread.
    void setBodyLimit(std::function<qint64(const QString &path)> maxBodyBytes)
    {
        m_maxBodyBytes = std::move(maxBodyBytes);
    }
    qint64 maxBodyBytes(const QString &path) const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class GuardedConnection;
    void connectionClosed() { --m_open; }

    void refuse(qintptr descriptor);

    ConnectionLimits m_limits;
    std::function<qint64(const QString &path)> m_maxBodyBytes;
    int m_open = 0;
};
