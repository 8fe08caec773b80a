/*
 * Serializes an ApiResponse into bytes. It writes the status line, an optional Content-Type, a
 * Content-Length, an optional Retry-After, the response's own headers and, when asked,
 * "Connection: close". The in-memory body follows unless headOnly is set. closingAnswer reuses
 * this for refusals that end the connection.
 */
#include "http/ResponseBytes.h"

QByteArray responseBytes(const ApiResponse &response, bool closeAfter, bool headOnly)
{
    QByteArray bytes;
    bytes.reserve(160 + response.body.size());
    bytes += QByteArrayLiteral("HTTP/1.1 ");
    bytes += QByteArray::number(int(response.status));
    bytes += ' ';
    bytes += reasonPhrase(response.status);
    if (!response.contentType.isEmpty()) {
        bytes += QByteArrayLiteral("\r\nContent-Type: ");
        bytes += response.contentType;
    }
    bytes += QByteArrayLiteral("\r\nContent-Length: ");
    // The length comes from bodyBytes() even when headOnly drops the body, so a HEAD answer
    // announces the size a GET would receive.
    bytes += QByteArray::number(response.bodyBytes());
    if (response.retryAfterSeconds > 0) {
        bytes += QByteArrayLiteral("\r\nRetry-After: ");
        bytes += QByteArray::number(response.retryAfterSeconds);
    }
    for (const auto &[name, value] : response.headers) {
        bytes += QByteArrayLiteral("\r\n");
        bytes += name;
        bytes += QByteArrayLiteral(": ");
        bytes += value;
    }
    if (closeAfter)
        bytes += QByteArrayLiteral("\r\nConnection: close");
    bytes += QByteArrayLiteral("\r\n\r\n");
    if (!headOnly)
        bytes += response.body;
    return bytes;
}

QByteArray closingAnswer(StatusCode status, const QString &message)
{
    return responseBytes(ApiResponse::error(status, message), true);
}
