/*
 * Builds answers. JSON objects become compact UTF-8 bodies with a JSON content type, and every
 * error wraps its text in a single "message" field.
 */
#include "http/ApiResponse.h"

#include <QJsonDocument>

ApiResponse ApiResponse::json(const QJsonObject &object, StatusCode status)
{
    return jsonText(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

ApiResponse ApiResponse::jsonText(QByteArray text, StatusCode status)
{
    ApiResponse response;
    response.status = status;
    response.contentType = QByteArrayLiteral("application/json; charset=utf-8");
    response.body = std::move(text);
    return response;
}

ApiResponse ApiResponse::error(StatusCode status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

ApiResponse ApiResponse::tooManyRequests(const QString &message, int retryAfterSeconds)
{
    ApiResponse response = error(StatusCode::TooManyRequests, message);
    // A wait of 0 or less is raised to 1, so the 429 always carries Retry-After; for example -5 is
    // sent as 1.
    response.retryAfterSeconds = qMax(1, retryAfterSeconds);
    return response;
}

ApiResponse internalError()
{
    return ApiResponse::error(StatusCode::InternalServerError,
                              QStringLiteral("Внутренняя ошибка сервера"));
}
