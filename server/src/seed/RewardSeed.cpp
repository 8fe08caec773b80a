/*
 * Parses the shop's seed file into ShopItem values and adds the missing ones to the database in
 * file order. readRewardSeed walks the array, readItem checks one item's key, category, title,
 * description and cost, and text reads required fields; every failure goes through refuse, which
 * throws SeedError naming the item's 1-based position. Keys must be unique within the file.
 * addMissingShopItems hands each item to ShopStore::addIfMissing along with its 0-based position.
 */
#include "seed/RewardSeed.h"

#include "seed/SeedError.h"
#include "seed/SeedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

const QString fileName = QStringLiteral("rewards.json");
const QStringList categories{QStringLiteral("avatar"), QStringLiteral("badge"),
                             QStringLiteral("theme"), QStringLiteral("lecture")};
constexpr int highestCost = 100000;
// Length is counted in UTF-16 code units, after trimming.
constexpr qsizetype longestKey = 64;

// position is the 1-based index of the item in the file.
[[noreturn]] void refuse(qsizetype position, const QString &problem)
{
    throw SeedError(QStringLiteral("Файл %1, награда %2: %3")
                        .arg(fileName, QString::number(position), problem));
}

QString text(const QJsonObject &object, const QString &field, qsizetype position)
{
    const QString value = object.value(field).toString().trimmed();
    if (value.isEmpty())
        refuse(position, QStringLiteral("не заполнено поле «%1»").arg(field));
    return value;
}

ShopItem readItem(const QJsonObject &object, qsizetype position)
{
    ShopItem item;
    item.key = text(object, QStringLiteral("key"), position);
    if (item.key.size() > longestKey)
        refuse(position, QStringLiteral("ключ длиннее %1 символов").arg(longestKey));
    item.category = text(object, QStringLiteral("category"), position);
    if (!categories.contains(item.category))
        refuse(position,
               QStringLiteral("«category» должно быть одним из: %1")
                   .arg(categories.join(QStringLiteral(", "))));
    item.title = text(object, QStringLiteral("title"), position);
    // description is optional and may stay empty, unlike title.
    item.description = object.value(QStringLiteral("description")).toString().trimmed();
    const QJsonValue cost = object.value(QStringLiteral("cost"));
    const double number = cost.toDouble(-1);
    // Same integer test as the quizzes: 12 passes, 12.5 is refused because it differs from its int
    // cast, and a string fails isDouble.
    if (!cost.isDouble() || number != int(number) || number < 0 || number > highestCost)
        refuse(position,
               QStringLiteral("«cost» должно быть целым числом от 0 до %1").arg(highestCost));
    item.cost = int(number);
    return item;
}

} // namespace

QList<ShopItem> readRewardSeed(const QDir &directory)
{
    const QJsonDocument document = readSeedJson(directory, fileName);
    if (document.isNull())
        return {};
    if (!document.isArray())
        throw SeedError(QStringLiteral("Файл %1 должен содержать список наград").arg(fileName));
    QList<ShopItem> items;
    QSet<QString> keys;
    const QJsonArray entries = document.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ShopItem item = readItem(entries.at(i).toObject(), i + 1);
        // A repeated key stops the load; this position, the later one, is reported.
        if (keys.contains(item.key))
            refuse(i + 1, QStringLiteral("ключ %1 встречается дважды").arg(item.key));
        keys.insert(item.key);
        items.append(item);
    }
    return items;
}

void addMissingShopItems(const QList<ShopItem> &items, const Database &database)
{
    const ShopStore store(database);
    // The 0-based position goes to the store, so a newly added item keeps its place in the file's
    // order.
    for (qsizetype position = 0; position < items.size(); ++position)
        store.addIfMissing(items.at(position), int(position));
}
