#pragma once

#include <QString>

#include <optional>

// The folder that holds downloaded lesson videos and the small files beside each one.
namespace CacheFolder {

// The application support folder + "/lesson_videos"; not created.
QString path();

// The folder, created with missing parents when absent. Throws CacheFileError when it cannot be.
QString ensure();

// The file of a storage key inside the folder, or std::nullopt for a key that could name
// anything else (an unsafe key, or one whose path would leave the folder).
std::optional<QString> fileOf(const QString &storageKey);

QString partOf(const QString &file);
QString metaOf(const QString &file);

// Deletion errors are ignored: a file that stays is never trusted, since validation guards
// every read of the cache.
void removeIfPresent(const QString &file);

// The size the server announced for `file` when it was downloaded, from its .meta file.
std::optional<qint64> expectedBytes(const QString &file);
void writeExpectedBytes(const QString &file, qint64 bytes);

// Writes and deletes a probe of 256 KiB: a full disk shows before a download starts rather than
// after minutes of it. Throws the no-space exception, or CacheFileError for other failures.
void ensureWritableSpace();

} // namespace CacheFolder
