#pragma once

#include "http/HttpRequest.h"
#include "http/Router.h"

class Authenticator;

// Turns each request into an answer: route lookup, the bearer token and role check, and the
// JSON body, all before any handler runs; every failure becomes a Russian JSON error.
class ApiServer
{
public:
    ApiServer(const Router &router, const Authenticator &authenticator,
              QList<QHostAddress> trustedProxies = {});

    // Never throws or fails: what a handler throws, now or later, is logged and answered 500.
    HandlerResult answer(const HttpRequest &request) const;

private:
    HandlerResult dispatch(const HttpRequest &request) const;

    const Router &m_router;
    const Authenticator &m_authenticator;
    QList<QHostAddress> m_trustedProxies;
};
