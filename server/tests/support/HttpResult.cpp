/*
 * Parses the stored body as JSON; a body that is not a JSON object gives an empty object, so
 * message() then yields an empty string.
 */
#include "HttpResult.h"

#include <QJsonDocument>

QJsonObject HttpResult::json() const
{
    return QJsonDocument::fromJson(body).object();
}
