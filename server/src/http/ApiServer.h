#pragma once

#include "http/Router.h"

#include <QAbstractHttpServer>

class Authenticator;

// Turns each request into an answer: route lookup, the bearer token and role check, and the
// JSON body, all before any handler runs; every failure becomes a Russian JSON error.
class ApiServer final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    ApiServer(const Router &router, const Authenticator &authenticator, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    HandlerResult answer(const QHttpServerRequest &request) const;
    HandlerResult dispatch(const QHttpServerRequest &request) const;
    void deliver(HandlerResult &&result, const QHttpServerRequest &request, QTcpSocket *socket);

    const Router &m_router;
    const Authenticator &m_authenticator;
};
