#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Any JSON value as compact text, scalars included (QJsonDocument only takes objects and arrays).
QString toJsonText(const QJsonValue &value);

// Parses one JSON value of any kind; nullopt when the text is not valid JSON.
std::optional<QJsonValue> parseJsonText(const QString &text);
