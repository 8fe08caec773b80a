/*
 * Turns a request body into a JSON object. A whitespace-only body gives an empty object; a parse
 * error or a document that is not an object, such as an array, gives nullopt.
 */
#include "http/RequestBody.h"

#include <QJsonDocument>

std::optional<QJsonObject> parseBodyObject(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
