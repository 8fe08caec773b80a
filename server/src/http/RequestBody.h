#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// A request body as the JSON object every endpoint takes: an absent (or blank) body is an empty
// object; anything else that is not a JSON object gives nullopt.
std::optional<QJsonObject> parseBodyObject(const QByteArray &body);
