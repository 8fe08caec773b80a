/*
 * Writes a User as JSON in two ways: as a QJsonObject, and as text through a JsonWriter. Both are
 * driven by forEachField, so they carry the same keys and values. Overloads for
 * std::optional<QString> turn an absent value into JSON null, and other values pass through
 * unchanged. normalizeEmail gives the trimmed, lower-cased form used to compare and store e-mails.
 */
#include "identity/User.h"

#include "common/JsonWriter.h"

namespace {

// The record's fields, for each way it is written, so both ways send the same record.
template<typename Field>
void forEachField(const User &user, Field &&field)
{
    field(QLatin1StringView("certificate_name"), user.certificateName);
    field(QLatin1StringView("community_banned_until"), user.communityBannedUntil);
    field(QLatin1StringView("created_at"), user.createdAt);
    field(QLatin1StringView("display_name"), user.displayName);
    field(QLatin1StringView("email"), user.email);
    field(QLatin1StringView("forum_readonly"), user.forumReadonly);
    field(QLatin1StringView("id"), user.id);
    // The client reads this flag as a number, unlike its neighbours.
    field(QLatin1StringView("is_banned_community"), qint64(user.isBannedCommunity ? 1 : 0));
    field(QLatin1StringView("is_super_admin"), user.isSuperAdmin);
    field(QLatin1StringView("role"), roleName(user.role));
}

template<typename Value>
QJsonValue jsonValue(const Value &value)
{
    return QJsonValue(value);
}

// As a non-template exact match, this overload wins over the template, so the optional text fields
// reach it.
QJsonValue jsonValue(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

template<typename Value>
void writeValue(JsonWriter &writer, const Value &value)
{
    writer.value(value);
}

void writeValue(JsonWriter &writer, const std::optional<QString> &text)
{
    if (text)
        writer.value(*text);
    else
        writer.null();
}

} // namespace

QJsonObject User::toJson() const
{
    QJsonObject object;
    // The generic lambda receives each field with its own type, so the optional overloads are
    // chosen field by field.
    forEachField(*this, [&object](QLatin1StringView name, const auto &value) {
        object.insert(name, jsonValue(value));
    });
    return object;
}

void User::writeJson(JsonWriter &writer) const
{
    writer.beginObject();
    // Writes key and value in pairs between beginObject and endObject, the order a streamed object
    // needs.
    forEachField(*this, [&writer](QLatin1StringView name, const auto &value) {
        writer.key(name);
        writeValue(writer, value);
    });
    writer.endObject();
}

QString normalizeEmail(const QString &email)
{
    return email.trimmed().toLower();
}
