/*
 * Answers the points shop routes. Each handler checks its input and asks ShopStore for the
 * catalogue, a purchase, a badge change or the owned items. The answer is shaped with RewardsJson,
 * and the balance or level is read through Points::standingOf. registerRoutes binds every handler
 * through one wrapper taking a member pointer.
 */
#include "rewards/RewardsEndpoints.h"

#include "learning/LearningInput.h"
#include "rewards/Points.h"
#include "rewards/RewardsJson.h"

#include <QJsonArray>

namespace {

// No badge key is longer; a longer one is not a badge.
constexpr qsizetype longestItemKey = 64;

// Lists items the user already owns, so each is marked purchased; the one whose key equals the
// chosen key is marked equipped.
QJsonArray ownedItems(const QList<ShopItem> &items, const QString &equippedKey)
{
    QJsonArray list;
    for (const ShopItem &item : items)
        list.append(RewardsJson::shopItem({item, true, item.key == equippedKey}));
    return list;
}

} // namespace

RewardsEndpoints::RewardsEndpoints(const Database &database)
    : m_database(database),
      m_shop(database)
{}

void RewardsEndpoints::registerRoutes(Router &router) const
{
    // answer is a pointer to a const member function. The wrapper captures it with this, so the
    // registered handlers depend on this object staying alive.
    const auto route = [&](HttpMethod method, const char *path, Access access, auto answer) {
        router.add(method, QString::fromLatin1(path), access,
                   [this, answer](const ApiRequest &request) -> HandlerResult {
                       return (this->*answer)(request);
                   });
    };
    // Everyone who has a profile reads the catalogue and what they own (the profile and the
    // dashboard ask for parents too); only teens spend points, wear badges and climb levels.
    route(HttpMethod::Get, "/api/rewards", Access::SignedIn, &RewardsEndpoints::catalogue);
    route(HttpMethod::Post, "/api/rewards/<id>/buy", Access::Teen, &RewardsEndpoints::buy);
    route(HttpMethod::Post, "/api/profile/badge", Access::Teen, &RewardsEndpoints::equipBadge);
    route(HttpMethod::Get, "/api/profile/avatars", Access::SignedIn, &RewardsEndpoints::avatars);
    route(HttpMethod::Get, "/api/profile/badges", Access::SignedIn, &RewardsEndpoints::badges);
    route(HttpMethod::Get, "/api/teen/levels", Access::Teen, &RewardsEndpoints::levels);
}

// The balance is summed anew by Points on each request.
ApiResponse RewardsEndpoints::catalogue(const ApiRequest &request) const
{
    QJsonArray items;
    for (const OwnedShopItem &owned : m_shop.catalogue(request.user->id))
        items.append(RewardsJson::shopItem(owned));
    return ApiResponse::json({
        {QStringLiteral("rewards"), items},
        {QStringLiteral("user_points"), Points::standingOf(m_database, request.user->id).points},
    });
}

ApiResponse RewardsEndpoints::buy(const ApiRequest &request) const
{
    // A path id that LearningInput does not accept is refused before the store is asked.
    const std::optional<qint64> id
        = LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
    if (!id) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Некорректный номер награды"));
    }
    const Purchase purchase = m_shop.buy(request.user->id, *id);
    // Each failing outcome returns, and only Bought falls through to the success answer.
    switch (purchase.outcome) {
    case PurchaseOutcome::NoSuchItem:
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Награда не найдена"));
    case PurchaseOutcome::AlreadyOwned:
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Эта награда уже куплена"));
    // The message reads both purchase.item and purchase.balance, so this outcome has to carry
    // both.
    case PurchaseOutcome::NotEnoughPoints:
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Недостаточно баллов: нужно %1, у тебя %2")
                                      .arg(purchase.item->cost)
                                      .arg(purchase.balance));
    case PurchaseOutcome::Bought:
        break;
    }
    // The new item is shown as purchased and not equipped, and user_points is the balance returned
    // with the purchase.
    return ApiResponse::json({
        {QStringLiteral("message"), QStringLiteral("Награда получена!")},
        {QStringLiteral("user_points"), purchase.balance},
        {QStringLiteral("category"), purchase.item->category},
        {QStringLiteral("item"), RewardsJson::shopItem({*purchase.item, true, false})},
    });
}

ApiResponse RewardsEndpoints::equipBadge(const ApiRequest &request) const
{
    const QJsonValue value = request.body.value(QStringLiteral("badge_id"));
    // The key is trimmed before its length is checked. A non-string value becomes an empty key and
    // is refused by the isString test.
    const QString key = value.toString().trimmed();
    if (!value.isString() || key.size() > longestItemKey) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Укажите значок (badge_id)"));
    }
    // A false answer from the store is reported as a badge not yet bought.
    if (!m_shop.equipBadge(request.user->id, key)) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Этот значок ещё не куплен"));
    }
    // Choices are read again after equipping, so the answer shows the badge just put on.
    const ProfileChoices choices = m_shop.choices(request.user->id);
    return ApiResponse::json({
        {QStringLiteral("user"),
         RewardsJson::userWithStanding(*request.user,
                                       Points::standingOf(m_database, request.user->id), choices)},
        {QStringLiteral("equipped_badge"), choices.equippedBadge},
    });
}

ApiResponse RewardsEndpoints::avatars(const ApiRequest &request) const
{
    const ProfileChoices choices = m_shop.choices(request.user->id);
    // avatar_url carries the chosen avatar's key, the same key that shopItem sends as image_url.
    return ApiResponse::json({
        {QStringLiteral("avatars"),
         ownedItems(m_shop.owned(request.user->id, QStringLiteral("avatar")), choices.avatarKey)},
        {QStringLiteral("avatar_url"), choices.avatarKey},
    });
}

ApiResponse RewardsEndpoints::badges(const ApiRequest &request) const
{
    const ProfileChoices choices = m_shop.choices(request.user->id);
    // Same shape as avatars, built from the badges owned and the equipped badge.
    return ApiResponse::json({
        {QStringLiteral("badges"),
         ownedItems(m_shop.owned(request.user->id, QStringLiteral("badge")),
                    choices.equippedBadge)},
        {QStringLiteral("equipped_badge"), choices.equippedBadge},
    });
}

ApiResponse RewardsEndpoints::levels(const ApiRequest &request) const
{
    const Points::Standing standing = Points::standingOf(m_database, request.user->id);
    // xp_to_next is the fixed size of every level, not what remains: at 250 XP it is 100 while
    // xp_in_level is 50.
    return ApiResponse::json({{QStringLiteral("current"),
                               QJsonObject{
                                   {QStringLiteral("level"), standing.level},
                                   {QStringLiteral("max_level"), Points::maxLevel},
                                   {QStringLiteral("xp"), standing.xp},
                                   {QStringLiteral("xp_in_level"), standing.xpInLevel},
                                   {QStringLiteral("xp_to_next"), Points::xpPerLevel},
                               }}});
}
