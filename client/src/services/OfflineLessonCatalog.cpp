/*
 * Keeps lesson records as one compact JSON array in the settings store. stored() reads it,
 * upsertMany() merges new records by cache_key and writes the whole array back, and
 * availableLessons() keeps those whose key is a cached video's file name, sorted by titles.
 */
#include "services/OfflineLessonCatalog.h"

#include "services/LessonVideoCache.h"
#include "storage/AppSettings.h"
#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

const QString cacheKeyField = QStringLiteral("cache_key");

} // namespace

QList<QJsonObject> OfflineLessonCatalog::stored()
{
    // Text that is missing or not a JSON array reads as no records; entries that are not objects
    // are skipped.
    const QJsonDocument document = QJsonDocument::fromJson(AppSettings::text(settingsKey).toUtf8());
    QList<QJsonObject> records;
    for (const QJsonValue &value : document.array()) {
        if (value.isObject())
            records.append(value.toObject());
    }
    return records;
}

void OfflineLessonCatalog::upsertMany(const QList<QJsonObject> &records)
{
    // An empty input returns before reading, so the stored text is left untouched.
    if (records.isEmpty())
        return;
    QList<QJsonObject> merged;
    QHash<QString, qsizetype> indexOfKey;
    // Stored records come first, then the new ones; a later record with a known key takes the
    // earlier one's place. Example: stored [A1, B] and new [C, A2] give [A2, B, C].
    for (const QList<QJsonObject> &source : {stored(), records}) {
        for (const QJsonObject &record : source) {
            const QString key = Json::textOr(record, cacheKeyField);
            // Keyless records, stored ones included, are dropped and never written back.
            if (key.isEmpty())
                continue;
            const auto known = indexOfKey.constFind(key);
            if (known != indexOfKey.constEnd()) {
                merged[*known] = record;
            } else {
                indexOfKey.insert(key, merged.size());
                merged.append(record);
            }
        }
    }
    QJsonArray array;
    for (const QJsonObject &record : std::as_const(merged))
        array.append(record);
    AppSettings::setText(settingsKey,
                         QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

QList<QJsonObject> OfflineLessonCatalog::availableLessons()
{
    const QStringList cachedKeys = LessonVideoCache::listCachedKeys();
    const QSet<QString> onDevice(cachedKeys.cbegin(), cachedKeys.cend());
    QList<QJsonObject> available;
    for (const QJsonObject &record : stored()) {
        const QString key = Json::textOr(record, cacheKeyField);
        if (!key.isEmpty() && onDevice.contains(key))
            available.append(record);
    }
    // By code units, not by locale: the same order on every machine.
    std::stable_sort(available.begin(), available.end(),
                     [](const QJsonObject &a, const QJsonObject &b) {
                         const auto sortKey = [](const QJsonObject &record) {
                             return std::pair(Json::textOr(record, QStringLiteral("course_title")),
                                              Json::textOr(record, QStringLiteral("lesson_title")));
                         };
                         // Pairs compare by course title first; stable sorting keeps stored order
                         // among records with equal titles.
                         return sortKey(a) < sortKey(b);
                     });
    return available;
}
