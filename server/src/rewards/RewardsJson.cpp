/*
 * Shapes the records that the rewards routes answer. A shop item is sent with its purchased and
 * equipped flags, and a user is sent as their own JSON extended with level, XP, points and profile
 * choices.
 */
#include "rewards/RewardsJson.h"

namespace RewardsJson {

QJsonObject shopItem(const OwnedShopItem &owned)
{
    // The item's key is sent as image_url.
    return QJsonObject{
        {QStringLiteral("id"), owned.item.id},
        {QStringLiteral("category"), owned.item.category},
        {QStringLiteral("image_url"), owned.item.key},
        {QStringLiteral("title"), owned.item.title},
        {QStringLiteral("description"), owned.item.description},
        {QStringLiteral("cost"), owned.item.cost},
        {QStringLiteral("purchased"), owned.purchased},
        {QStringLiteral("equipped"), owned.equipped},
    };
}

QJsonObject userWithStanding(const User &user, const Points::Standing &standing,
                             const ProfileChoices &choices)
{
    // The standing and choice keys are inserted after user.toJson, so they replace any keys of the
    // same name that it already had.
    QJsonObject record = user.toJson();
    record.insert(QStringLiteral("level"), standing.level);
    record.insert(QStringLiteral("xp"), standing.xp);
    record.insert(QStringLiteral("points"), standing.points);
    record.insert(QStringLiteral("avatar_url"), choices.avatarKey);
    record.insert(QStringLiteral("equipped_badge"), choices.equippedBadge);
    return record;
}

} // namespace RewardsJson
