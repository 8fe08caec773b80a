/*
 * Reads and writes the shop through the shared Database: items come from shop_items, ownership
 * from shop_purchases, and what a learner wears from reward_profiles. Every item query selects
 * itemColumns, so readItem can take the six fields by position. buy runs in one Transaction whose
 * first statement takes the learner's reward_profiles row, and only then computes the balance from
 * Points, so its checks and writes see each earlier purchase. catalogue calls choices first and
 * marks the worn badge and avatar among the purchased items.
 */
#include "rewards/ShopStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"
#include "rewards/Points.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// readItem reads the columns in this order: id 0, key 1, category 2, title 3, description 4, cost
// 5. A query that adds columns puts them after these, from index 6.
const QString itemColumns
    = QStringLiteral("i.id, i.item_key, i.category, i.title, i.description, i.cost");

ShopItem readItem(const QSqlQuery &query)
{
    return ShopItem{query.value(0).toLongLong(), query.value(1).toString(),
                    query.value(2).toString(),   query.value(3).toString(),
                    query.value(4).toString(),   query.value(5).toInt()};
}

// Collects every remaining row; a query with no rows gives an empty list.
QList<ShopItem> readItems(QSqlQuery &query)
{
    QList<ShopItem> items;
    while (query.next())
        items.append(readItem(query));
    return items;
}

// True when the query returned at least one row; used by the "SELECT 1" existence checks.
bool hasRow(QSqlQuery &query)
{
    return query.next();
}

} // namespace

ShopStore::ShopStore(const Database &database)
    : m_database(database)
{}

QList<OwnedShopItem> ShopStore::catalogue(qint64 userId) const
{
    const ProfileChoices worn = choices(userId);
    // The user filter sits in the join condition rather than in WHERE. Every item is therefore
    // listed whether bought or not, and column 6 is true only where this learner has a purchase
    // row.
    return m_database.read(
        QStringLiteral("SELECT %1, p.user_id IS NOT NULL FROM shop_items i "
                       "LEFT JOIN shop_purchases p ON p.item_id = i.id AND p.user_id = ? "
                       "ORDER BY i.position, i.id")
            .arg(itemColumns),
        {userId}, [&worn](QSqlQuery &query) {
            QList<OwnedShopItem> items;
            while (query.next()) {
                OwnedShopItem owned{readItem(query), query.value(6).toBool(), false};
                const QString &category = owned.item.category;
                // Only a bought badge or avatar can be equipped: a badge must match the worn badge
                // key and an avatar the shown avatar key. Themes and lectures are always false.
                owned.equipped = owned.purchased
                    && ((category == QLatin1String("badge") && owned.item.key == worn.equippedBadge)
                        || (category == QLatin1String("avatar")
                            && owned.item.key == worn.avatarKey));
                items.append(owned);
            }
            return items;
        });
}

std::optional<ShopItem> ShopStore::item(qint64 itemId) const
{
    return m_database.read(
        QStringLiteral("SELECT %1 FROM shop_items i WHERE i.id = ?").arg(itemColumns), {itemId},
        [](QSqlQuery &query) {
            // An unknown id gives std::nullopt.
            return query.next() ? std::optional(readItem(query)) : std::nullopt;
        });
}

QList<ShopItem> ShopStore::owned(qint64 userId, const QString &category) const
{
    return m_database.read(
        QStringLiteral("SELECT %1 FROM shop_items i JOIN shop_purchases p ON p.item_id = i.id "
                       "WHERE p.user_id = ? AND i.category = ? ORDER BY i.position, i.id")
            .arg(itemColumns),
        {userId, category}, readItems);
}

// A learner without a reward_profiles row, or with NULL columns, gets empty texts.
ProfileChoices ShopStore::choices(qint64 userId) const
{
    return m_database.read(
        QStringLiteral("SELECT equipped_badge, avatar_key FROM reward_profiles WHERE user_id = ?"),
        {userId}, [](QSqlQuery &query) {
            ProfileChoices choices;
            if (query.next()) {
                choices.equippedBadge = query.value(0).toString();
                choices.avatarKey = query.value(1).toString();
            }
            return choices;
        });
}

Purchase ShopStore::buy(qint64 userId, qint64 itemId) const
{
    // The early returns below leave without calling commit; only a completed purchase reaches it.
    Transaction transaction(m_database);
    // Taking the learner's row first makes a second purchase of theirs wait here until this one
    // is committed, and then count what this one spent.
    m_database.run(QStringLiteral("INSERT INTO reward_profiles (user_id) VALUES (?) "
                                  "ON CONFLICT (user_id) DO UPDATE SET user_id = excluded.user_id"),
                   {userId});
    Purchase purchase;
    purchase.item = item(itemId);
    // The balance is taken before any check, so every outcome carries it. For example, 300 earned
    // and 180 spent give 120, and a refused purchase reports that 120 unchanged.
    purchase.balance = Points::earned(m_database, userId) - Points::spent(m_database, userId);
    // outcome keeps its default NoSuchItem here.
    if (!purchase.item)
        return purchase;
    const bool alreadyOwned = m_database.read(
        QStringLiteral("SELECT 1 FROM shop_purchases WHERE user_id = ? AND item_id = ?"),
        {userId, itemId}, hasRow);
    if (alreadyOwned) {
        purchase.outcome = PurchaseOutcome::AlreadyOwned;
        return purchase;
    }
    // With 120 points, an item costing 150 is refused; one costing exactly 120 is bought.
    if (purchase.balance < purchase.item->cost) {
        purchase.outcome = PurchaseOutcome::NotEnoughPoints;
        return purchase;
    }
    // The row records the cost paid and the current UTC time as stored by storedTime.
    m_database.run(
        QStringLiteral("INSERT INTO shop_purchases (user_id, item_id, cost, "
                       "purchased_at) VALUES (?, ?, ?, ?)"),
        {userId, itemId, purchase.item->cost, storedTime(QDateTime::currentDateTimeUtc())});
    // A bought avatar is shown at once; a bought badge is not worn until equipBadge is called.
    if (purchase.item->category == QLatin1String("avatar")) {
        m_database.run(
            QStringLiteral("UPDATE reward_profiles SET avatar_key = ? WHERE user_id = ?"),
            {purchase.item->key, userId});
    }
    transaction.commit();
    purchase.outcome = PurchaseOutcome::Bought;
    // After commit, the returned balance is what remains: 120 − 100 leaves 20.
    purchase.balance -= purchase.item->cost;
    return purchase;
}

bool ShopStore::equipBadge(qint64 userId, const QString &badgeKey) const
{
    // An empty key skips the ownership check, since taking a badge off needs nothing owned.
    if (!badgeKey.isEmpty()) {
        const bool owns = m_database.read(
            QStringLiteral("SELECT 1 FROM shop_items i JOIN shop_purchases p ON p.item_id = i.id "
                           "WHERE p.user_id = ? AND i.category = 'badge' AND i.item_key = ?"),
            {userId, badgeKey}, hasRow);
        if (!owns)
            return false;
    }
    // The upsert creates the learner's profile row if it is missing. An empty key is stored as a
    // typed NULL string, which choices reads back as empty text.
    m_database.run(
        QStringLiteral("INSERT INTO reward_profiles (user_id, equipped_badge) "
                       "VALUES (?, ?) ON CONFLICT (user_id) DO UPDATE SET "
                       "equipped_badge = excluded.equipped_badge"),
        {userId,
         badgeKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(badgeKey)});
    return true;
}

void ShopStore::addIfMissing(const ShopItem &item, int position) const
{
    // position decides where catalogue and owned list the item, ahead of id.
    m_database.run(QStringLiteral("INSERT INTO shop_items (item_key, category, title, description, "
                                  "cost, position) VALUES (?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT (item_key) DO NOTHING"),
                   {item.key, item.category, item.title,
                    // An item without a description keeps an empty one, never a missing one.
                    item.description.isNull() ? QStringLiteral("") : item.description, item.cost,
                    position});
}
