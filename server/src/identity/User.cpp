#include "identity/User.h"

namespace {

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject User::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("email"), email},
        {QStringLiteral("role"), roleName(role)},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("is_super_admin"), isSuperAdmin},
        {QStringLiteral("forum_readonly"), forumReadonly},
        // The client reads this flag as a number, unlike its neighbours.
        {QStringLiteral("is_banned_community"), isBannedCommunity ? 1 : 0},
        {QStringLiteral("community_banned_until"), textOrNull(communityBannedUntil)},
        {QStringLiteral("certificate_name"), textOrNull(certificateName)},
        {QStringLiteral("created_at"), createdAt},
    };
}

QString normalizeEmail(const QString &email)
{
    return email.trimmed().toLower();
}
