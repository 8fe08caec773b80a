/*
 * Decides forum permissions from a User's stored flags: staff status from the access rules or the
 * role alone, and the refusal text for a non-staff writer.
 */
#include "forum/ForumRules.h"

#include "db/StoredTime.h"
#include "http/Access.h"

bool ForumRules::isStaff(const User &user)
{
    return allows(Access::Staff, user);
}

bool ForumRules::isStaffRole(Role role)
{
    // This judges the role alone, without the super-administrator flag, which ban checks
    // separately.
    return role == Role::SocialWorker || role == Role::Moderator || role == Role::Admin;
}

std::optional<QString> ForumRules::writeRefusal(const User &user)
{
    if (isStaff(user))
        return std::nullopt;
    if (user.isBannedCommunity)
        return QStringLiteral("Вы заблокированы на форуме и не можете публиковать темы и "
                              "комментарии");
    // A read-only user with no readable end date is refused without a date; with one, the end is
    // shown as a UTC day.
    if (!user.forumReadonly)
        return std::nullopt;
    const QDateTime until
        = user.communityBannedUntil ? fromStoredTime(*user.communityBannedUntil) : QDateTime();
    if (!until.isValid())
        return QStringLiteral("Модератор ограничил ваш доступ к форуму: пока вы можете только "
                              "читать");
    return QStringLiteral("Модератор ограничил ваш доступ к форуму: до %1 вы можете только читать")
        .arg(until.toUTC().toString(QStringLiteral("dd.MM.yyyy")));
}

QDateTime ForumRules::readonlyUntil(const QDateTime &now)
{
    // The period is turned into whole seconds for addSecs: seven days add 604800 seconds.
    return now.addSecs(std::chrono::duration_cast<std::chrono::seconds>(readonlyPeriod).count());
}
