#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Typed readers for server records: every field has a default, and the exact truth tests
// ("only the boolean true", "true or the number 1") are written once here.
namespace Json {

QString textOr(const QJsonObject &object, const QString &key, const QString &fallback = {});
int intOr(const QJsonObject &object, const QString &key, int fallback = 0);
bool boolIsTrue(const QJsonObject &object, const QString &key);
bool isTrueOrOne(const QJsonObject &object, const QString &key);
bool numberIsOne(const QJsonObject &object, const QString &key);

// Record ids as older servers and lists sent them: a real number is truncated, a text is
// parsed (a decimal text too); anything else, or text that is no number, yields std::nullopt.
std::optional<qint64> lenientInt(const QJsonValue &value);

// Parses any JSON value (object, array, number, text, literal). Returns false when the
// text is not exactly one JSON value.
bool parseValue(const QByteArray &utf8, QJsonValue *value);

// Parses a stored JSON object; anything else yields std::nullopt.
std::optional<QJsonObject> parseObject(const QString &text);

QString compact(const QJsonObject &object);

} // namespace Json
