#pragma once

#include "services/LessonVideoCacheException.h"
#include "services/videocache/VideoDownload.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

struct LessonVideoStorageInfo
{
    qint64 totalBytes = 0;
    int fileCount = 0;
};

// One lesson video to download: its storage key and the address it streams from.
struct LessonVideoItem
{
    QString cacheKey;
    QString streamUrl;
};

// Downloaded lesson videos, kept in one folder of the application's support folder so that
// lessons play without a network and start faster. Downloads resume and retry; every file is
// validated as a complete MP4 before it counts as cached.
//
// Keys are storage keys (teen__lesson3.mp4) or bare video references; a key that cannot safely
// name a file in the cache folder is treated as empty.
class LessonVideoCache
{
public:
    LessonVideoCache() = delete;

    using Progress = std::function<void(double fraction)>;
    using BatchProgress = std::function<void(int index, int count, double fraction)>;

    // The cache folder, created when missing. Throws CacheFileError when it cannot be.
    static QString cacheDirectory();

    static std::optional<QString> localFile(const QString &key);
    static bool isCached(const QString &key);
    static int cachedCount(const QStringList &keys);
    // File names of all valid cached videos.
    static QStringList listCachedKeys();
    // All valid cached videos, or only those of the given keys.
    static LessonVideoStorageInfo storageInfo(const std::optional<QStringList> &cacheKeys
                                              = std::nullopt);

    // The cached file of `key`, downloaded from `url` unless already cached (or when
    // forceRefresh). Fails with LessonVideoCacheException (or, rarely, a file or transport error).
    static QCoro::Task<QString> obtain(const QString &key, const QString &url,
                                       bool forceRefresh = false, Progress onProgress = {});
    // Downloads the items not cached yet, one after another; the first failure ends the batch
    // and files already finished stay cached.
    static QCoro::Task<> downloadAll(const QList<LessonVideoItem> &items, BatchProgress onProgress);
    // Bytes the items not cached yet would take, as far as the server tells their sizes.
    static QCoro::Task<qint64> estimateDownloadBytes(const QList<LessonVideoItem> &items);
    static QCoro::Task<std::optional<qint64>> fetchRemoteSize(const QString &url);
    // Starts caching a video that is streaming now and returns; errors are dropped.
    static void cacheInBackground(const QString &key, const QString &url);

    // Deletes the keys' files; the .part file of a key being downloaded stays with its download.
    static void clearKeys(const QStringList &keys);
    static void clearAll();
    // Opens the file manager on the cached file, or on the cache folder when the key is not
    // cached; false when the folder does not exist or nothing could be started.
    static QCoro::Task<bool> revealCachedFile(const QString &key);

    static bool isValidMp4(const QString &file);
    static bool isNoSpaceError(const std::exception &error);
    static bool isNoSpaceError(const std::exception_ptr &error);
    // 1023 Б, 1.5 КБ, 12.3 МБ, 1.00 ГБ.
    static QString formatBytes(qint64 bytes);

    static void setTiming(const VideoDownloadTiming &timing);
    // Forgets the background downloads and restores the timing.
    static void reset();

private:
    static QString storageKey(const QString &key);
    static QCoro::Task<QString> download(QString target, const QString &url,
                                         const Progress &onProgress);
};
