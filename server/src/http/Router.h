#pragma once

#include "http/Access.h"
#include "http/ApiRequest.h"
#include "http/ApiResponse.h"
#include "http/HttpMethod.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

// A handler answers at once, or later through a future finished on the main thread (for work
// that has to leave the event loop, such as password hashing).
using HandlerResult = std::variant<ApiResponse, QFuture<ApiResponse>>;
using Handler = std::function<HandlerResult(const ApiRequest &)>;

struct Route
{
    HttpMethod method;
    QStringList segments; // "<name>" segments capture one path segment
    Access access;
    Handler handler;
    qint64 maxBodyBytes;
};

struct RouteMatch
{
    enum class Outcome { Found, WrongMethod, NotFound };
    Outcome outcome = Outcome::NotFound;
    const Route *route = nullptr;
    QHash<QString, QString> parameters;
};

class Router
{
public:
    // Request bodies are JSON objects of a few fields; a route that takes more says so.
    static constexpr qint64 defaultMaxBodyBytes = 64 * 1024;

    // pattern: "/api/courses/<id>/lessons". Routes are added before the server listens.
    void add(HttpMethod method, const QString &pattern, Access access, Handler handler,
             qint64 maxBodyBytes = defaultMaxBodyBytes);

    // The largest body any route at that path takes (the default where none is), known from the
    // head alone, before the body is read.
    qint64 maxBodyBytes(const QString &encodedPath) const;

    // encodedPath: the percent-encoded path without query, so an encoded "/" inside a segment
    // cannot split it.
    RouteMatch match(HttpMethod method, const QString &encodedPath) const;

private:
    std::vector<Route> m_routes;
};
