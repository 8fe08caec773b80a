/*
 * Reads server JSON leniently: each reader returns a fallback or an empty optional instead of
 * failing on a missing or mistyped field. Ids may arrive as numbers or as text, and lenientInt
 * accepts both. parseValue wraps its input in an array so that bare scalars parse, and compact
 * serialises an object without whitespace.
 */
#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace Json {

QString textOr(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

int intOr(const QJsonObject &object, const QString &key, int fallback)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble())
        return value.toInt(fallback);
    if (value.isString()) {
        bool ok = false;
        // Text is trimmed before it is parsed, so " 42 " gives 42; "4.2" fails toInt and yields
        // the fallback.
        const int parsed = value.toString().trimmed().toInt(&ok);
        return ok ? parsed : fallback;
    }
    return fallback;
}

bool boolIsTrue(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

bool numberIsOne(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Only the JSON number 1 counts; the text "1" and the boolean true do not.
    return value.isDouble() && value.toDouble() == 1.0;
}

bool isTrueOrOne(const QJsonObject &object, const QString &key)
{
    return boolIsTrue(object, key) || numberIsOne(object, key);
}

std::optional<qint64> lenientInt(const QJsonValue &value)
{
    // Ids stay below 2^53, so a double holds every one of them exactly.
    constexpr double largestExact = 9007199254740992.0;
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // Integer text is tried first so that it keeps full 64-bit precision; "9007199254740993"
        // is returned exactly, where a double would round it.
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        // Decimal text falls through to the double path, so "12.7" gives 12 and "-3.9" gives -3,
        // truncating toward zero.
        number = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // NaN, infinities and magnitudes above 2^53 give no id, so the qint64 conversion below always
    // receives a finite value in range.
    if (!std::isfinite(number) || std::abs(number) > largestExact)
        return std::nullopt;
    return qint64(std::trunc(number));
}

bool parseValue(const QByteArray &utf8, QJsonValue *value)
{
    // QJsonDocument only accepts an object or an array at the top, so a bare number or
    // text is read as the single element of an array around it.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    const QJsonArray array = document.array();
    // Input such as "1,2" parses as a two-element array and empty input as an empty one; both are
    // rejected because the input is not exactly one value.
    if (array.size() != 1)
        return false;
    *value = array.first();
    return true;
}

std::optional<QJsonObject> parseObject(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A valid top-level array is rejected as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace Json
