#pragma once

#include "ApiService.h"

#include <QNetworkRequest>

#include <chrono>

// Sends one request and waits for the whole answer. The time limit covers the entire call
// (connecting, waiting and reading), not just a silence between packets. An HTTP answer of
// any status is returned; no answer at all throws TransportError.
QCoro::Task<RawResponse> sendHttpRequest(QNetworkRequest request, QByteArray method,
                                         QByteArray body, std::chrono::milliseconds timeLimit);
