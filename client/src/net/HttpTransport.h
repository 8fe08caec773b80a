#pragma once

#include "net/TransportError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

// An HTTP answer of any status, read whole.
struct HttpResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
};

// The program's one way onto the network: a shared network manager and whole-call requests.
class HttpTransport
{
public:
    HttpTransport() = delete;

    // Sends one request and waits for the whole answer. The time limit covers the entire call
    // (connecting, waiting and reading), not just a silence between packets. An HTTP answer of
    // any status is returned; no answer at all throws TransportError.
    static QCoro::Task<HttpResponse> send(QNetworkRequest request, QByteArray method,
                                          QByteArray body, std::chrono::milliseconds timeLimit);
    // The same through another network manager (a client kept apart from the API's).
    static QCoro::Task<HttpResponse> send(QNetworkAccessManager &network, QNetworkRequest request,
                                          QByteArray method, QByteArray body,
                                          std::chrono::milliseconds timeLimit);

    static QNetworkAccessManager &network();

    // A network manager as the program uses them: redirects only to addresses as safe as the
    // one asked for.
    static std::unique_ptr<QNetworkAccessManager> createNetwork();
};
