/*
 * Turns a framed HTTP request into an answer. answer wraps dispatch, and anything thrown then or
 * later inside a handler's future is logged and answered 500. dispatch matches the route and
 * builds the ApiRequest. It then checks the bearer token and role on routes that are not anonymous
 * and parses the JSON body where the method may carry one. Only after all of these does it call
 * the handler, which may return a ready answer or a future.
 */
#include "http/ApiServer.h"

#include "http/Authenticator.h"
#include "http/ClientAddress.h"
#include "http/RequestBody.h"

#include <QLoggingCategory>
#include <QUnhandledException>

namespace {

Q_LOGGING_CATEGORY(lcApi, "tivola.api")

QByteArray bearerToken(const HttpRequest &request)
{
    // The scheme and its trailing space are matched case-insensitively and the token is trimmed,
    // so "Bearer  abc " gives "abc". A bare "Bearer " gives an empty token, which dispatch answers
    // with 401.
    static const QByteArray scheme = QByteArrayLiteral("bearer ");
    const QByteArray value = request.header("authorization");
    if (value.size() > scheme.size()
        && value.left(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0)
        return value.mid(scheme.size()).trimmed();
    return {};
}

bool carriesBody(HttpMethod method)
{
    // DELETE is parsed for a JSON object like the writing methods. GET and HEAD skip parsing and
    // keep an empty body.
    return method == HttpMethod::Post || method == HttpMethod::Put || method == HttpMethod::Patch
        || method == HttpMethod::Delete;
}

// QtConcurrent wraps what a background task throws; the log wants the original message.
QByteArray failureText(const std::exception_ptr &failure)
{
    try {
        // Rethrowing is how an exception_ptr is inspected. A QUnhandledException is unwrapped
        // recursively down to the exception it holds.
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
        // A future that finishes with no result, as a cancelled one does, is also answered 500.
        if (future.resultCount() > 0)
            return future.result();
        qCWarning(lcApi) << "handler future finished without an answer";
    } catch (...) {
        qCWarning(lcApi) << "handler failed:" << failureText(std::current_exception());
    }
    return internalError();
}

} // namespace

ApiServer::ApiServer(const Router &router, const Authenticator &authenticator,
                     QList<QHostAddress> trustedProxies)
    : m_router(router),
      m_authenticator(authenticator),
      m_trustedProxies(std::move(trustedProxies))
{}

HandlerResult ApiServer::answer(const HttpRequest &request) const
{
    try {
        HandlerResult result = dispatch(request);
        if (auto *later = std::get_if<QFuture<ApiResponse>>(&result))
            return later->then([](QFuture<ApiResponse> finished) { return responseOf(finished); });
        return result;
    } catch (...) {
        qCWarning(lcApi) << "request to" << request.path
                         << "failed:" << failureText(std::current_exception());
    }
    return internalError();
}

HandlerResult ApiServer::dispatch(const HttpRequest &request) const
{
    RouteMatch match = m_router.match(request.method, request.path);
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
    api.method = request.method;
    api.path = request.path;
    api.pathParameters = std::move(match.parameters);
    api.query = QUrlQuery(QString::fromLatin1(request.query));
    api.headers = request.headers;
    api.clientAddress = clientAddressOf(request, m_trustedProxies);

    // The checks run in order: missing token, then unknown session, then role. So a caller without
    // a token gets 401, not 403.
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

    // The body is parsed only after authorisation, so a caller without rights gets no body error.
    // A body that is not a JSON object is answered 400 before any handler runs.
    if (carriesBody(api.method)) {
        std::optional<QJsonObject> body = parseBodyObject(request.body);
        if (!body) {
            return ApiResponse::error(StatusCode::BadRequest,
                                      QStringLiteral("Некорректный запрос: ожидался JSON-объект"));
        }
        api.body = std::move(*body);
    }

    return match.route->handler(api);
}
