/*
 * Gives the reason phrase sent after each status number. Every StatusCode enumerator has its own
 * case.
 */
#include "http/StatusCode.h"

QByteArray reasonPhrase(StatusCode status)
{
    // With no default case, a compiler warning on unhandled enumerators can flag a new status that
    // lacks a phrase.
    switch (status) {
    case StatusCode::Ok:
        return "OK";
    case StatusCode::PartialContent:
        return "Partial Content";
    case StatusCode::BadRequest:
        return "Bad Request";
    case StatusCode::Unauthorized:
        return "Unauthorized";
    case StatusCode::Forbidden:
        return "Forbidden";
    case StatusCode::NotFound:
        return "Not Found";
    case StatusCode::MethodNotAllowed:
        return "Method Not Allowed";
    case StatusCode::RequestTimeout:
        return "Request Timeout";
    case StatusCode::LengthRequired:
        return "Length Required";
    case StatusCode::PayloadTooLarge:
        return "Content Too Large";
    case StatusCode::RangeNotSatisfiable:
        return "Range Not Satisfiable";
    case StatusCode::UnprocessableEntity:
        return "Unprocessable Content";
    case StatusCode::TooManyRequests:
        return "Too Many Requests";
    case StatusCode::RequestHeaderFieldsTooLarge:
        return "Request Header Fields Too Large";
    case StatusCode::InternalServerError:
        return "Internal Server Error";
    case StatusCode::ServiceUnavailable:
        return "Service Unavailable";
    }
    // Reached only for a number cast into the enum that names no enumerator, such as
    // StatusCode(418).
    return "Unknown";
}
