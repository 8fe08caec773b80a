#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

// One thing the shop sells. The key is what the program draws it by: an avatar, a badge or a
// theme id.
struct ShopItem
{
    qint64 id = 0;
    QString key;
    QString category; // avatar, badge, theme or lecture
    QString title;
    QString description;
    int cost = 0;
};

// An item as one learner sees it.
struct OwnedShopItem
{
    ShopItem item;
    bool purchased = false;
    bool equipped = false; // the badge they wear, or the avatar they show
};

// What a learner wears; empty texts when nothing.
struct ProfileChoices
{
    QString equippedBadge;
    QString avatarKey;
};

enum class PurchaseOutcome { Bought, AlreadyOwned, NotEnoughPoints, NoSuchItem };

struct Purchase
{
    PurchaseOutcome outcome = PurchaseOutcome::NoSuchItem;
    std::optional<ShopItem> item;
    qint64 balance = 0; // after the purchase, or what the learner has when refused
};

// The shop's catalogue, what each learner bought and wears.
class ShopStore
{
public:
    explicit ShopStore(const Database &database);

    // The whole catalogue in its order, with the learner's purchases.
    QList<OwnedShopItem> catalogue(qint64 userId) const;
    std::optional<ShopItem> item(qint64 itemId) const;
    QList<ShopItem> owned(qint64 userId, const QString &category) const;
    ProfileChoices choices(qint64 userId) const;

    // Buys the item when the learner has the points and does not own it yet: checked and
    // written in one transaction under the learner's lock, so two purchases side by side cannot
    // spend the same points twice. A bought avatar becomes the one shown.
    Purchase buy(qint64 userId, qint64 itemId) const;

    // Wears an owned badge (key empty: takes it off). False when the learner does not own it.
    bool equipBadge(qint64 userId, const QString &badgeKey) const;

    // Adds an item unless one with its key is stored: what an operator changed stays.
    void addIfMissing(const ShopItem &item, int position) const;

private:
    const Database &m_database;
};
