/*
 * Keeps lesson videos as complete MP4 files in a cache folder, one file per storage key derived
 * from the lesson key. obtain is the path every download takes: it returns a complete file if
 * present, else takes a per-key claim from KeyWriters and calls download. download writes to a
 * .part file and checks its size and MP4 completeness before renaming it into place. downloadAll,
 * cacheInBackground and estimateDownloadBytes build on obtain and fetchRemoteSize. The timing
 * settings and the in-flight set are process-wide and reset restores them.
 */
#include "services/LessonVideoCache.h"

#include "config/UrlPolicy.h"
#include "services/VideoCdn.h"
#include "services/videocache/CacheFileError.h"
#include "services/videocache/CacheFolder.h"
#include "services/videocache/KeyWriters.h"
#include "services/videocache/Mp4Check.h"
#include "utils/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {

// The part file may fall this many bytes short of the announced size. For example, an expected
// 10,000,000 bytes accepts 9,995,904 or more.
constexpr qint64 sizeTolerance = 4096;

VideoDownloadTiming &timing()
{
    // One timing shared by every download and size query; setTiming replaces it and reset restores
    // the defaults.
    static VideoDownloadTiming current;
    return current;
}

// Keys being cached in the background, so a lesson opened twice is fetched once.
QSet<QString> &inFlight()
{
    static QSet<QString> keys;
    return keys;
}

qint64 bytesOnDisk(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() ? info.size() : 0;
}

QStringList cachedVideoNames(const std::optional<QSet<QString>> &only)
{
    QStringList names;
    const QDir folder(CacheFolder::path());
    const QStringList files
        = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : files) {
        // Part files and names not ending in .mp4 in any letter case are skipped; among the rest,
        // only files Mp4Check finds complete are listed.
        if (name.endsWith(QLatin1String(".part"))
            || !name.toLower().endsWith(QLatin1String(".mp4")))
            continue;
        if (only && !only->contains(name))
            continue;
        if (Mp4Check::isComplete(folder.filePath(name)))
            names.append(name);
    }
    return names;
}

// Started and left to run: every error is dropped here, as a background download must never
// disturb the lesson that is playing.
QCoro::Task<> cacheQuietly(QString key, QString storageKey, QString url)
{
    // Already cached: nothing is fetched and the key is never marked in flight.
    if (LessonVideoCache::isCached(storageKey))
        co_return;
    // Marked before the first suspension and removed whether obtain succeeds or throws, since the
    // catch swallows everything.
    inFlight().insert(storageKey);
    try {
        co_await LessonVideoCache::obtain(key, url);
    } catch (...) {}
    inFlight().remove(storageKey);
}

} // namespace

QString LessonVideoCache::storageKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A key containing "__" is taken as a storage name already and reduced to its last path
    // segment, e.g. "a/b/c__d.mp4" gives "c__d.mp4". Either way the result must pass
    // isSafeStorageKey, or it becomes empty, which callers treat as no key.
    const QString storage = trimmed.contains(QLatin1String("__"))
        ? trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1)
        : VideoCdn::normalizeKey(trimmed);
    return VideoCdn::isSafeStorageKey(storage) ? storage : QString();
}

QString LessonVideoCache::cacheDirectory()
{
    return CacheFolder::ensure();
}

std::optional<QString> LessonVideoCache::localFile(const QString &key)
{
    const QString storage = storageKey(key);
    if (storage.isEmpty())
        return std::nullopt;
    const std::optional<QString> file = CacheFolder::fileOf(storage);
    // A file that exists but is incomplete counts as not cached.
    if (!file || !Mp4Check::isComplete(*file))
        return std::nullopt;
    return file;
}

bool LessonVideoCache::isCached(const QString &key)
{
    return localFile(key).has_value();
}

int LessonVideoCache::cachedCount(const QStringList &keys)
{
    // Duplicate keys are counted once for each occurrence.
    return int(std::count_if(keys.cbegin(), keys.cend(), isCached));
}

QStringList LessonVideoCache::listCachedKeys()
{
    return cachedVideoNames(std::nullopt);
}

LessonVideoStorageInfo LessonVideoCache::storageInfo(const std::optional<QStringList> &cacheKeys)
{
    std::optional<QSet<QString>> only;
    if (cacheKeys) {
        // An engaged but empty set filters out every file, so an empty key list reports zero
        // bytes, whereas nullopt counts every file. Keys without a storage key are dropped.
        only.emplace();
        for (const QString &key : *cacheKeys) {
            const QString storage = storageKey(key);
            if (!storage.isEmpty())
                only->insert(storage);
        }
    }
    LessonVideoStorageInfo info;
    for (const QString &name : cachedVideoNames(only)) {
        info.totalBytes += bytesOnDisk(QDir(CacheFolder::path()).filePath(name));
        ++info.fileCount;
    }
    return info;
}

QCoro::Task<QString> LessonVideoCache::obtain(const QString &key, const QString &url,
                                              bool forceRefresh, Progress onProgress)
{
    const QString storage = storageKey(key);
    // An unusable key is reported the same way as a missing URL.
    if (storage.isEmpty() || url.isEmpty())
        throw LessonVideoCacheException::noUrl();
    if (!UrlPolicy::allowsFetching(QUrl(url)))
        throw LessonVideoCacheException::insecureUrl();
    const std::optional<QString> target = CacheFolder::fileOf(storage);
    if (!target)
        throw LessonVideoCacheException::noUrl();
    // Checked before taking a claim, so a cached video costs no wait; progress jumps straight to
    // 1.0.
    if (!forceRefresh && Mp4Check::isComplete(*target)) {
        if (onProgress)
            onProgress(1.0);
        co_return *target;
    }

    const KeyWriters::Claim claim = co_await KeyWriters::claim(storage, onProgress);
    // The download waited for has just written the file: sharing it serves a forced refresh too.
    if ((!forceRefresh || claim.waited()) && Mp4Check::isComplete(*target)) {
        if (onProgress)
            onProgress(1.0);
        co_return *target;
    }
    // Passes each fraction both to the caller's callback and to the claim. The by-reference
    // captures stay valid because download is awaited within this frame.
    const Progress report = [&claim, &onProgress](double fraction) {
        if (onProgress)
            onProgress(fraction);
        claim.report(fraction);
    };
    const QString file = co_await download(*target, url, report);
    co_return file;
}

QCoro::Task<QString> LessonVideoCache::download(QString target, const QString &url,
                                                const Progress &onProgress)
{
    CacheFolder::ensure();
    const QString part = CacheFolder::partOf(target);
    // The old file, its metadata and any part file go first, so a failed download cannot leave an
    // older complete-looking file behind.
    for (const QString &file : {target, CacheFolder::metaOf(target), part})
        CacheFolder::removeIfPresent(file);

    // Asked before downloading; when the size is unknown, only the MP4 check guards completeness.
    const std::optional<qint64> expected = co_await fetchRemoteSize(url);
    std::exception_ptr failure;
    try {
        co_await VideoDownload::toPartFile(url, part, onProgress, timing());
    } catch (...) {
        failure = std::current_exception();
    }
    // On any failure the part file is removed; a no-space error becomes the cache's own noSpace
    // exception and anything else is rethrown unchanged.
    if (failure) {
        CacheFolder::removeIfPresent(part);
        if (NoSpace::isNoSpaceError(failure))
            throw LessonVideoCacheException::noSpace();
        std::rethrow_exception(failure);
    }

    const qint64 length = bytesOnDisk(part);
    // Only a shortfall is rejected; a file longer than announced passes on to the MP4 check.
    if (expected && length < *expected - sizeTolerance) {
        CacheFolder::removeIfPresent(part);
        throw LessonVideoCacheException::incomplete();
    }
    if (!Mp4Check::isComplete(part)) {
        CacheFolder::removeIfPresent(part);
        throw LessonVideoCacheException::damaged();
    }
    QFile downloaded(part);
    // On a failed rename the part file is removed and the error is thrown, mapped to noSpace when
    // it is one.
    if (!downloaded.rename(target)) {
        const CacheFileError error
            = CacheFileError::of(downloaded, QStringLiteral("переименовать"), 0);
        CacheFolder::removeIfPresent(part);
        if (NoSpace::isNoSpaceError(error))
            throw LessonVideoCacheException::noSpace();
        throw error;
    }
    // Records the expected byte count beside the file, falling back to the length on disk when the
    // server gave no size.
    CacheFolder::writeExpectedBytes(target, expected.value_or(length));
    if (onProgress)
        onProgress(1.0);
    co_return target;
}

QCoro::Task<> LessonVideoCache::downloadAll(const QList<LessonVideoItem> &items,
                                            BatchProgress onProgress)
{
    QList<LessonVideoItem> missing;
    for (const LessonVideoItem &item : items) {
        if (!isCached(item.cacheKey))
            missing.append(item);
    }
    if (missing.isEmpty())
        co_return;
    const qint64 estimate = co_await estimateDownloadBytes(missing);
    // The space check runs only when some size is known; if every size query failed, the estimate
    // is 0 and no check is made.
    if (estimate > 0)
        CacheFolder::ensureWritableSpace();
    const int count = int(missing.size());
    // Items are fetched one at a time, and the first failure stops the loop and propagates.
    // Progress gives index, count and fraction, e.g. the third of five at half gives (2, 5, 0.5).
    for (int index = 0; index < count; ++index) {
        const Progress itemProgress = [&onProgress, index, count](double fraction) {
            if (onProgress)
                onProgress(index, count, fraction);
        };
        co_await obtain(missing.at(index).cacheKey, missing.at(index).streamUrl, false,
                        itemProgress);
    }
}

QCoro::Task<qint64> LessonVideoCache::estimateDownloadBytes(const QList<LessonVideoItem> &items)
{
    qint64 total = 0;
    for (const LessonVideoItem &item : items) {
        if (isCached(item.cacheKey))
            continue;
        const std::optional<qint64> size = co_await fetchRemoteSize(item.streamUrl);
        // Unknown or zero sizes add nothing, so the total can fall below the real download size.
        if (size && *size > 0)
            total += *size;
    }
    co_return total;
}

QCoro::Task<std::optional<qint64>> LessonVideoCache::fetchRemoteSize(const QString &url)
{
    // A URL the policy refuses gives nullopt with no network request.
    if (!UrlPolicy::allowsFetching(QUrl(url)))
        co_return std::nullopt;
    const std::optional<qint64> size
        = co_await VideoDownload::remoteSize(url, timing().sizeQueryLimit);
    co_return size;
}

void LessonVideoCache::cacheInBackground(const QString &key, const QString &url)
{
    const QString storage = storageKey(key);
    // The in-flight set only tracks background downloads, so this skips a second background fetch
    // but not one started through obtain.
    if (storage.isEmpty() || url.isEmpty() || inFlight().contains(storage))
        return;
    cacheQuietly(key, storage, url);
}

void LessonVideoCache::clearKeys(const QStringList &keys)
{
    for (const QString &key : keys) {
        const QString storage = storageKey(key);
        const std::optional<QString> file
            = storage.isEmpty() ? std::nullopt : CacheFolder::fileOf(storage);
        if (!file)
            continue;
        CacheFolder::removeIfPresent(*file);
        CacheFolder::removeIfPresent(CacheFolder::metaOf(*file));
        // A download running for the key owns its .part file: deleting it under the writer would
        // leave that download a file with a hole, which its checks would then discard.
        if (!KeyWriters::isWriting(storage))
            CacheFolder::removeIfPresent(CacheFolder::partOf(*file));
    }
}

void LessonVideoCache::clearAll()
{
    const QString folder = CacheFolder::path();
    // The whole folder is deleted and then recreated empty; if deletion fails, a CacheFileError
    // naming the folder is thrown.
    if (!QDir(folder).removeRecursively())
        throw CacheFileError(QStringLiteral("Не удалось удалить скачанные видео из папки %1")
                                 .arg(QDir::toNativeSeparators(folder)),
                             false);
    CacheFolder::ensure();
}

QCoro::Task<bool> LessonVideoCache::revealCachedFile(const QString &key)
{
    const QString folder = CacheFolder::path();
    // With no cache folder there is nothing to show, and no file manager is opened.
    if (!QFileInfo(folder).isDir())
        co_return false;
    const std::optional<QString> file = localFile(key);
    bool shown = false;
    // A complete cached file is shown itself; otherwise the folder is opened.
    if (file)
        shown = co_await FileManager::showFile(*file);
    else
        shown = co_await FileManager::showFolder(folder);
    co_return shown;
}

bool LessonVideoCache::isValidMp4(const QString &file)
{
    return Mp4Check::isComplete(file);
}

bool LessonVideoCache::isNoSpaceError(const std::exception &error)
{
    return NoSpace::isNoSpaceError(error);
}

bool LessonVideoCache::isNoSpaceError(const std::exception_ptr &error)
{
    return NoSpace::isNoSpaceError(error);
}

QString LessonVideoCache::formatBytes(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = 1024 * kib;
    constexpr qint64 gib = 1024 * mib;
    // Units are powers of 1024, e.g. 1536 bytes gives "1.5 КБ" and 3 GiB gives "3.00 ГБ".
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" Б");
    if (bytes < mib)
        return QString::number(double(bytes) / kib, 'f', 1) + QStringLiteral(" КБ");
    if (bytes >= gib)
        return QString::number(double(bytes) / gib, 'f', 2) + QStringLiteral(" ГБ");
    return QString::number(double(bytes) / mib, 'f', 1) + QStringLiteral(" МБ");
}

void LessonVideoCache::setTiming(const VideoDownloadTiming &replacement)
{
    timing() = replacement;
}

void LessonVideoCache::reset()
{
    timing() = VideoDownloadTiming();
    // Background tasks still running remove their own keys when they end, which stays harmless
    // after the set is cleared.
    inFlight().clear();
}
