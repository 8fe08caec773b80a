#pragma once

#include "identity/User.h"

#include <QHash>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>

// What a handler gets: everything already checked and parsed, and safe to keep after the
// handler returns (the Qt request object is not).
struct ApiRequest
{
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path;
    QHash<QString, QString> pathParameters; // "<id>" segments of the route, decoded
    QUrlQuery query;
    QJsonObject body; // empty when the request carried none
    QHostAddress clientAddress;
    std::optional<User> user; // set on every route that is not anonymous
};
