#pragma once

#include "rewards/ShopStore.h"

#include <QDir>
#include <QList>

class Database;

// rewards.json of the seed folder: the shop's catalogue in its order (the format is in
// server/seed/README.md). readRewardSeed checks the whole file and throws SeedError with a
// Russian message on the first problem; a missing file is an empty shop.
QList<ShopItem> readRewardSeed(const QDir &directory);

// Adds the items the database lacks, by key; a stored item, an operator's prices included,
// stays as it is.
void addMissingShopItems(const QList<ShopItem> &items, const Database &database);
