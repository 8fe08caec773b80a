/*
 * Builds the video cache's file errors and decides whether a failure means a full disk.
 * CacheFileError::of settles that when the error happens, from the kind of file error and the free
 * room on the file's volume. isNoSpaceError later recognizes that flag, the cache's own no-space
 * exception, or error text that says the disk is full.
 */
#include "services/videocache/CacheFileError.h"

#include "services/LessonVideoCacheException.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Room the file system keeps for its own bookkeeping; a write can fail before the last byte.
constexpr qint64 volumeMargin = 1024 * 1024;

bool canFailForLackOfSpace(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::OpenError:
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        return true;
    default:
        return false;
    }
}

bool textSaysNoSpace(const QString &text)
{
    const QString lower = text.toLower();
    for (const char *phrase : {"no space", "disk full", "not enough space"}) {
        if (lower.contains(QLatin1String(phrase)))
            return true;
    }
    return lower.contains(QStringLiteral("недостаточно места"));
}

} // namespace

CacheFileError CacheFileError::of(const QFileDevice &file, const QString &action,
                                  qint64 bytesNeeded)
{
    const QString name = QFileInfo(file.fileName()).fileName();
    // Both conditions must hold, so a write error on a volume with room is not blamed on space.
    const bool noSpace = canFailForLackOfSpace(file.error())
        && NoSpace::volumeLooksFull(QFileInfo(file.fileName()).absolutePath(), bytesNeeded);
    return {
        QStringLiteral("Не удалось %1 файл видео «%2»: %3").arg(action, name, file.errorString()),
        noSpace};
}

bool NoSpace::volumeLooksFull(const QString &path, qint64 bytesNeeded)
{
    const QStorageInfo volume(path);
    // An invalid or unready volume counts as not full. Example: a 256 KiB write needs 262 144 + 1
    // 048 576 = 1 310 720 free bytes.
    return volume.isValid() && volume.isReady()
        && volume.bytesAvailable() < bytesNeeded + volumeMargin;
}

bool NoSpace::isNoSpaceError(const std::exception &error)
{
    if (const auto *cacheError = dynamic_cast<const LessonVideoCacheException *>(&error))
        return cacheError->kind() == LessonVideoCacheError::noSpace;
    if (const auto *fileError = dynamic_cast<const CacheFileError *>(&error)) {
        if (fileError->isNoSpace())
            return true;
    }
    return textSaysNoSpace(QString::fromUtf8(error.what()));
}

bool NoSpace::isNoSpaceError(const std::exception_ptr &error)
{
    try {
        // A null pointer or an exception not derived from std::exception is not a no-space error.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return isNoSpaceError(failure);
    } catch (...) {}
    return false;
}
