#pragma once

#include "http/HttpMethod.h"
#include "http/HttpRequest.h"
#include "identity/User.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>

// What a handler gets: everything already checked and parsed, and safe to keep after the
// handler returns.
struct ApiRequest
{
    HttpMethod method = HttpMethod::Unknown;
    QString path;
    QHash<QString, QString> pathParameters; // "<id>" segments of the route, decoded
    QUrlQuery query;
    HeaderFields headers;
    QJsonObject body; // empty when the request carried none
    QHostAddress clientAddress;
    std::optional<User> user; // set on every route that is not anonymous

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};
