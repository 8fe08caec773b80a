/*
 * Maps a role to the course audience it follows; only teens and parents have one. Also converts an
 * audience to and from its stored name.
 */
#include "learning/Audience.h"

std::optional<Audience> audienceOf(Role role)
{
    switch (role) {
    case Role::Teen:
        return Audience::Teen;
    case Role::Parent:
        return Audience::Parent;
    case Role::SocialWorker:
    case Role::Moderator:
    case Role::Admin:
        return std::nullopt;
    }
    return std::nullopt;
}

QString audienceName(Audience audience)
{
    // With two audiences, everything but Parent is named "teen".
    return audience == Audience::Parent ? QStringLiteral("parent") : QStringLiteral("teen");
}

std::optional<Audience> audienceFromName(const QString &name)
{
    if (name == QLatin1String("teen"))
        return Audience::Teen;
    // Matching is exact, so "Teen" gives nullopt.
    if (name == QLatin1String("parent"))
        return Audience::Parent;
    return std::nullopt;
}
