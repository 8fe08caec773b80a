#include "http/ApiResponse.h"

#include <QJsonDocument>

ApiResponse ApiResponse::json(const QJsonObject &object, StatusCode status)
{
    return ApiResponse{status, QByteArrayLiteral("application/json; charset=utf-8"),
                       QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

ApiResponse ApiResponse::error(StatusCode status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

ApiResponse internalError()
{
    return ApiResponse::error(StatusCode::InternalServerError,
                              QStringLiteral("Внутренняя ошибка сервера"));
}
