/*
 * Converts roles to and from their lowercase text names using one table, so both directions agree.
 * roleNames lists the names in table order.
 */
#include "identity/Role.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<Role, const char *>, 5> roleTexts{{
    {Role::Teen, "teen"},
    {Role::Parent, "parent"},
    {Role::SocialWorker, "social_worker"},
    {Role::Moderator, "moderator"},
    {Role::Admin, "admin"},
}};

} // namespace

std::optional<Role> roleFromName(QStringView name)
{
    for (const auto &[role, text] : roleTexts) {
        // Matching is exact and case-sensitive, so "Admin" gives nullopt.
        if (name == QLatin1String(text))
            return role;
    }
    return std::nullopt;
}

QString roleName(Role role)
{
    for (const auto &[candidate, text] : roleTexts) {
        if (candidate == role)
            return QString::fromLatin1(text);
    }
    // Every role has a table entry, so the loop always returns before this line.
    Q_UNREACHABLE();
}

QStringList roleNames()
{
    QStringList names;
    for (const auto &entry : roleTexts)
        names.append(QString::fromLatin1(entry.second));
    return names;
}
