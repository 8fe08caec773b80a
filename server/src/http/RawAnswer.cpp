/*
 * Builds a complete error answer as raw bytes. It writes the status line with a reason phrase from
 * a local table, then the JSON error body's content type and length, then "Connection: close",
 * then the body itself.
 */
#include "http/RawAnswer.h"

namespace {

QByteArray reasonPhrase(StatusCode status)
{
    switch (status) {
    case StatusCode::BadRequest:
        return "Bad Request";
    case StatusCode::RequestTimeout:
        return "Request Timeout";
    case StatusCode::LengthRequired:
        return "Length Required";
    case StatusCode::PayloadTooLarge:
        return "Content Too Large";
    case StatusCode::RequestHeaderFieldsTooLarge:
        return "Request Header Fields Too Large";
    case StatusCode::ServiceUnavailable:
        return "Service Unavailable";
    // Any status without its own case, such as 404, gets the generic phrase "Error".
    default:
        return "Error";
    }
}

} // namespace

QByteArray closingAnswer(StatusCode status, const QString &message)
{
    const ApiResponse response = ApiResponse::error(status, message);
    return QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(int(status)) + ' '
        + reasonPhrase(status) + QByteArrayLiteral("\r\nContent-Type: ") + response.contentType
        + QByteArrayLiteral("\r\nContent-Length: ") + QByteArray::number(response.body.size())
        + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + response.body;
}
