#pragma once

#include <QJsonObject>
#include <QList>

// What playing a downloaded lesson needs (titles, keys, addresses), kept in the settings store
// because the lesson lists cannot be fetched without a network. Records are keyed by their
// video's storage key (`cache_key`).
class OfflineLessonCatalog
{
public:
    OfflineLessonCatalog() = delete;

    static inline const QString settingsKey = QStringLiteral("offline_lesson_catalog_v1");

    // Adds the records, replacing a stored one of the same key in its place; records without a
    // key are dropped.
    static void upsertMany(const QList<QJsonObject> &records);
    // The stored records whose video is on this machine, by theme title, then lesson title.
    static QList<QJsonObject> availableLessons();

private:
    static QList<QJsonObject> stored();
};
