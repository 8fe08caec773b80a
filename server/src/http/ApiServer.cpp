#include "http/ApiServer.h"

#include "http/ApiReply.h"
#include "http/Authenticator.h"
#include "http/GuardedConnection.h"
#include "http/RequestBody.h"

#include <QLoggingCategory>
#include <QUnhandledException>

namespace {

Q_LOGGING_CATEGORY(lcApi, "tivola.api")

QByteArray bearerToken(const QHttpServerRequest &request)
{
    static const QByteArray scheme = QByteArrayLiteral("bearer ");
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray trimmed = value.trimmed();
        if (trimmed.size() > scheme.size()
            && trimmed.left(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0)
            return trimmed.mid(scheme.size()).trimmed();
    }
    return {};
}

bool carriesBody(QHttpServerRequest::Method method)
{
    using Method = QHttpServerRequest::Method;
    return method == Method::Post || method == Method::Put || method == Method::Patch
        || method == Method::Delete;
}

// QtConcurrent wraps what a background task throws; the log wants the original message.
QByteArray failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException &wrapped) {
        return wrapped.exception() ? failureText(wrapped.exception())
                                   : QByteArray("unknown failure");
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

ApiResponse responseOf(QFuture<ApiResponse> future)
{
    try {
        future.waitForFinished(); // rethrows what the handler threw
        if (future.resultCount() > 0)
            return future.result();
        qCWarning(lcApi) << "handler future finished without an answer";
    } catch (...) {
        qCWarning(lcApi) << "handler failed:" << failureText(std::current_exception());
    }
    return internalError();
}

} // namespace

ApiServer::ApiServer(const Router &router, const Authenticator &authenticator, QObject *parent)
    : QAbstractHttpServer(parent),
      m_router(router),
      m_authenticator(authenticator)
{}

bool ApiServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (GuardedConnection *connection = GuardedConnection::from(socket))
        connection->requestStarted();
    deliver(answer(request), request, socket);
    return true;
}

void ApiServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    deliver(ApiResponse::error(StatusCode::NotFound, QStringLiteral("Ресурс не найден")), request,
            socket);
}

HandlerResult ApiServer::answer(const QHttpServerRequest &request) const
{
    try {
        return dispatch(request);
    } catch (...) {
        qCWarning(lcApi) << "request to" << request.url().path()
                         << "failed:" << failureText(std::current_exception());
    }
    return internalError();
}

HandlerResult ApiServer::dispatch(const QHttpServerRequest &request) const
{
    const QString path = request.url().path(QUrl::FullyEncoded);
    RouteMatch match = m_router.match(request.method(), path);
    switch (match.outcome) {
    case RouteMatch::Outcome::NotFound:
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Ресурс не найден"));
    case RouteMatch::Outcome::WrongMethod:
        return ApiResponse::error(StatusCode::MethodNotAllowed,
                                  QStringLiteral("Метод не поддерживается"));
    case RouteMatch::Outcome::Found:
        break;
    }

    ApiRequest api;
    api.method = request.method();
    api.path = path;
    api.pathParameters = std::move(match.parameters);
    api.query = request.query();
    api.clientAddress = request.remoteAddress();

    if (match.route->access != Access::Anonymous) {
        const QByteArray token = bearerToken(request);
        if (token.isEmpty()) {
            return ApiResponse::error(StatusCode::Unauthorized,
                                      QStringLiteral("Требуется вход в систему"));
        }
        api.user = m_authenticator.userForToken(token);
        if (!api.user) {
            return ApiResponse::error(StatusCode::Unauthorized,
                                      QStringLiteral("Сессия истекла. Войдите снова."));
        }
        if (!allows(match.route->access, *api.user))
            return ApiResponse::error(StatusCode::Forbidden, QStringLiteral("Недостаточно прав"));
    }

    if (carriesBody(api.method)) {
        std::optional<QJsonObject> body = parseBodyObject(request.body());
        if (!body) {
            return ApiResponse::error(StatusCode::BadRequest,
                                      QStringLiteral("Некорректный запрос: ожидался JSON-объект"));
        }
        api.body = std::move(*body);
    }

    return match.route->handler(api);
}

void ApiServer::deliver(HandlerResult &&result, const QHttpServerRequest &request,
                        QTcpSocket *socket)
{
    ApiReply reply(makeResponder(request, socket), socket);
    if (auto *response = std::get_if<ApiResponse>(&result)) {
        reply.send(*response);
        return;
    }
    std::get<QFuture<ApiResponse>>(result).then(
        this, [reply = std::move(reply)](QFuture<ApiResponse> finished) mutable {
            reply.send(responseOf(finished));
        });
}
