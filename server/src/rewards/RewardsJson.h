#pragma once

#include "identity/User.h"
#include "rewards/Points.h"
#include "rewards/ShopStore.h"

#include <QJsonObject>

// How the rewards routes write their records.
namespace RewardsJson {

QJsonObject shopItem(const OwnedShopItem &owned);

// The user record every endpoint answers with, plus the learner's standing and what they wear:
// level, xp, points, avatar_url and equipped_badge.
QJsonObject userWithStanding(const User &user, const Points::Standing &standing,
                             const ProfileChoices &choices);

} // namespace RewardsJson
