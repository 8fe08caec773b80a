/*
 * Sends one request through the shared or a given QNetworkAccessManager as a coroutine, turning
 * the reply into an HttpResponse or a thrown TransportError. A single-shot timer aborts the reply
 * once the time limit passes, and a flag tells that abort apart from other failures. The reply is
 * held by a unique_ptr that releases it with deleteLater, so it is freed however the coroutine
 * leaves, including by throwing.
 */
#include "net/HttpTransport.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace {

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Qt numbers network-layer errors below 100 and proxy errors below 200; everything
    // else comes with an HTTP status the caller must see.
    return error != QNetworkReply::NoError && error < 200;
}

} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::unique_ptr<QNetworkAccessManager> HttpTransport::createNetwork()
{
    auto created = std::make_unique<QNetworkAccessManager>();
    created->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return created;
}

QNetworkAccessManager &HttpTransport::network()
{
    // Built once, on the first call, and shared by every later send that names no manager.
    static const std::unique_ptr<QNetworkAccessManager> manager = createNetwork();
    return *manager;
}

QCoro::Task<HttpResponse> HttpTransport::send(QNetworkRequest request, QByteArray method,
                                              QByteArray body, std::chrono::milliseconds timeLimit)
{
    return send(network(), std::move(request), std::move(method), std::move(body), timeLimit);
}

QCoro::Task<HttpResponse> HttpTransport::send(QNetworkAccessManager &network,
                                              QNetworkRequest request, QByteArray method,
                                              QByteArray body, std::chrono::milliseconds timeLimit)
{
    // Qt reads HEAD as a custom verb, and would then wait for a body that never comes.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        method == "HEAD" ? network.head(request)
                         : network.sendCustomRequest(request, method, body));

    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    // The reply is the connection's context, so the lambda goes with the reply; it captures
    // timedOut by reference, and that flag lives in the coroutine frame until the call ends.
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        raw->abort();
    });
    limit.start(timeLimit);

    // A reply that has already finished is read at once, without suspending.
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished();
    // Stopped once the reply is done, so a late timeout cannot abort a reply that is being read.
    limit.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked first because the abort surfaces as OperationCanceledError (5), which is below 200
    // and would otherwise be reported as a connection failure.
    if (timedOut)
        throw TransportError(TransportError::Kind::TimedOut, QStringLiteral("time limit passed"));
    // A 404 arrives as ContentNotFoundError (203) with a status and is returned as a response;
    // HostNotFoundError (3) throws Connection; a missing status means no HTTP answer came at all.
    if (isTransportFailure(reply->error()) || !status.isValid()) {
        const auto kind = reply->error() == QNetworkReply::TimeoutError
            ? TransportError::Kind::TimedOut
            : TransportError::Kind::Connection;
        throw TransportError(kind, reply->errorString());
    }

    HttpResponse response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}
