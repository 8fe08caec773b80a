/*
 * Validates and stores the public app settings, each as JSON text in the app_settings table keyed
 * by name. A fixed definitions table gives every accepted key a kind. kindOf looks the kind up,
 * fits checks a JSON value against it, and problemWith turns either failure into a Russian
 * message. Operator input goes through fromOperatorText and then problemWith before set writes it.
 * stored reads every row back and drops any row that no longer parses or passes problemWith.
 */
#include "appstatus/AppSettings.h"

#include "common/JsonText.h"
#include "db/Database.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

enum class Kind { Flag, WholeNumber, Text, TextList, TimeZone };

struct Definition
{
    const char *key;
    Kind kind;
};

// The one list of accepted keys: an entry here is accepted by problemWith, named in knownKeys in
// this order, and returned by stored.
constexpr std::array<Definition, 8> definitions{{
    {"maintenance", Kind::Flag},
    {"maintenance_message", Kind::Text},
    {"min_build", Kind::WholeNumber},
    {"latest_version", Kind::Text},
    {"latest_build", Kind::WholeNumber},
    {"changelog", Kind::TextList},
    {"download_windows", Kind::Text},
    // the zone whose calendar days the mood diary counts (Europe/Moscow when not stored)
    {"programme_time_zone", Kind::TimeZone},
}};

// Exact, case-sensitive match against each definition; any other key gives nullopt.
std::optional<Kind> kindOf(const QString &key)
{
    for (const Definition &definition : definitions) {
        if (key == QLatin1String(definition.key))
            return definition.kind;
    }
    return std::nullopt;
}

bool fits(Kind kind, const QJsonValue &value)
{
    switch (kind) {
    case Kind::Flag:
        return value.isBool();
    case Kind::WholeNumber: {
        // The 0.5 default is never integral, so a non-number fails here too. For example, 3 and -3
        // pass, 3.5 fails, and 3e10 fails for exceeding the int range.
        const double number = value.toDouble(0.5);
        return value.isDouble() && std::trunc(number) == number
            && std::abs(number) <= double(std::numeric_limits<int>::max());
    }
    case Kind::Text:
        return value.isString();
    case Kind::TimeZone:
        // Only ids present in this machine's time zone data pass.
        return value.isString() && QTimeZone::isTimeZoneIdAvailable(value.toString().toUtf8());
    case Kind::TextList: {
        // toArray gives an empty array for a non-array, which all_of would accept, so isArray must
        // also hold. A real empty array [] does pass.
        const QJsonArray items = value.toArray();
        return value.isArray()
            && std::all_of(items.begin(), items.end(),
                           [](const QJsonValue &item) { return item.isString(); });
    }
    }
    return false;
}

QString kindDescription(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
        return QStringLiteral("true или false");
    case Kind::WholeNumber:
        return QStringLiteral("целое число");
    case Kind::Text:
        return QStringLiteral("текст");
    case Kind::TextList:
        return QStringLiteral("список строк в формате JSON");
    case Kind::TimeZone:
        return QStringLiteral("часовой пояс из базы IANA, например Europe/Moscow");
    }
    return {};
}

QString knownKeys()
{
    QStringList keys;
    for (const Definition &definition : definitions)
        keys.append(QString::fromLatin1(definition.key));
    return keys.join(QStringLiteral(", "));
}

} // namespace

AppSettings::AppSettings(const Database &database)
    : m_database(database)
{}

// The unknown key is reported before any type problem, and the message lists every accepted key.
std::optional<QString> AppSettings::problemWith(const QString &key, const QJsonValue &value)
{
    const std::optional<Kind> kind = kindOf(key);
    if (!kind) {
        return QStringLiteral("Неизвестная настройка «%1». Допустимые настройки: %2")
            .arg(key, knownKeys());
    }
    if (!fits(*kind, value)) {
        return QStringLiteral("Значение настройки «%1» должно быть таким: %2")
            .arg(key, kindDescription(*kind));
    }
    return std::nullopt;
}

// For example, "42" for latest_build becomes the number 42, and "1.0.2" for latest_version fails
// to parse and stays text. "true" for maintenance_message parses as a bool that does not fit Text,
// so it is kept as the string "true". Text that matches no kind, or an unknown key, also comes
// back as a string, which problemWith then judges.
QJsonValue AppSettings::fromOperatorText(const QString &key, const QString &text)
{
    const std::optional<QJsonValue> parsed = parseJsonText(text);
    const std::optional<Kind> kind = kindOf(key);
    if (parsed && kind && fits(*kind, *parsed))
        return *parsed;
    return QJsonValue(text);
}

void AppSettings::set(const QString &key, const QJsonValue &value) const
{
    // Upsert: an existing value for the key is replaced.
    m_database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES (?, ?) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                   {key, toJsonText(value)});
}

void AppSettings::setIfMissing(const QString &key, const QJsonValue &value) const
{
    // An existing value is kept, so repeated calls never overwrite an operator's change.
    m_database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES (?, ?) "
                                  "ON CONFLICT (key) DO NOTHING"),
                   {key, toJsonText(value)});
}

// A row whose key was dropped from definitions, or whose value no longer fits its kind, is
// silently left out.
QJsonObject AppSettings::stored() const
{
    QJsonObject settings;
    QSqlQuery query = m_database.run(QStringLiteral("SELECT key, value FROM app_settings"));
    while (query.next()) {
        const QString key = query.value(0).toString();
        const std::optional<QJsonValue> value = parseJsonText(query.value(1).toString());
        if (value && !problemWith(key, *value))
            settings.insert(key, *value);
    }
    return settings;
}
