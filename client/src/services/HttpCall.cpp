/*
 * Sends one request through ApiService's shared network manager and turns the reply into a
 * RawResponse or a TransportError. A single-shot timer aborts the reply once the whole time limit
 * has passed. The timedOut flag lets the later checks tell that abort apart from other failures.
 * The reply is released with deleteLater on every way out.
 */
#include "HttpCall.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace {

struct ReplyDeleter
{
    // deleteLater rather than delete, since the reply may still be in the middle of delivering its
    // own signals.
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Qt numbers network-layer errors below 100 and proxy errors below 200; everything
    // else comes with an HTTP status the caller must see.
    return error != QNetworkReply::NoError && error < 200;
}

} // namespace

QCoro::Task<RawResponse> sendHttpRequest(QNetworkRequest request, QByteArray method,
                                         QByteArray body, std::chrono::milliseconds timeLimit)
{
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        ApiService::network().sendCustomRequest(request, method, body));

    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    // The reply is the connection's context, so the connection ends if the reply is destroyed.
    // timedOut is captured by reference and stays valid because the timer lives in this frame and
    // is stopped after the wait.
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        raw->abort();
    });
    limit.start(timeLimit);

    // A reply that has already finished emits no further finished signal, so waiting for it would
    // never return.
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished();
    limit.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked before the reply's error, because the abort from the timer would otherwise look like
    // an ordinary network failure.
    if (timedOut)
        throw TransportError(TransportError::Kind::TimedOut, QStringLiteral("time limit passed"));
    // A reply with no HTTP status had no answer from a server, even when Qt reports no network
    // error.
    if (isTransportFailure(reply->error()) || !status.isValid()) {
        const auto kind = reply->error() == QNetworkReply::TimeoutError
            ? TransportError::Kind::TimedOut
            : TransportError::Kind::Connection;
        throw TransportError(kind, reply->errorString());
    }

    RawResponse response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}
