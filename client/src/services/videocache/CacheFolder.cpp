/*
 * Locates and maintains the lesson video cache folder. Each storage key maps through fileOf to one
 * file inside it, with .part and .meta files named beside it; the .meta holds the size the server
 * announced. ensureWritableSpace checks for room before a download starts.
 */
#include "services/videocache/CacheFolder.h"

#include "services/LessonVideoCacheException.h"
#include "services/VideoCdn.h"
#include "services/videocache/CacheFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString expectedBytesField = QStringLiteral("expected_bytes");
constexpr qint64 probeBytes = 262'144;

} // namespace

QString CacheFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/lesson_videos");
}

QString CacheFolder::ensure()
{
    const QString folder = path();
    if (!QDir().mkpath(folder)) {
        throw CacheFileError(QStringLiteral("Не удалось создать папку для видео: %1").arg(folder),
                             NoSpace::volumeLooksFull(folder, 0));
    }
    return folder;
}

std::optional<QString> CacheFolder::fileOf(const QString &storageKey)
{
    if (!VideoCdn::isSafeStorageKey(storageKey))
        return std::nullopt;
    // Both paths are cleaned and made absolute, so the comparison below catches a key that
    // resolves outside the folder even after the character check.
    const QString folder = QDir::cleanPath(QFileInfo(path()).absoluteFilePath());
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + storageKey);
    if (QFileInfo(file).absolutePath() != folder)
        return std::nullopt;
    return file;
}

QString CacheFolder::partOf(const QString &file)
{
    return file + QStringLiteral(".part");
}

QString CacheFolder::metaOf(const QString &file)
{
    return file + QStringLiteral(".meta");
}

void CacheFolder::removeIfPresent(const QString &file)
{
    if (QFileInfo::exists(file))
        QFile::remove(file);
}

std::optional<qint64> CacheFolder::expectedBytes(const QString &file)
{
    QFile meta(metaOf(file));
    if (!meta.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first 4096 bytes are read, and a missing, unreadable or non-numeric field gives
    // nullopt.
    const QJsonValue value
        = QJsonDocument::fromJson(meta.read(4096)).object().value(expectedBytesField);
    if (!value.isDouble())
        return std::nullopt;
    return static_cast<qint64>(value.toDouble());
}

void CacheFolder::writeExpectedBytes(const QString &file, qint64 bytes)
{
    // Unknown or non-positive sizes write nothing, and a failure to open is ignored, which leaves
    // the size unknown.
    if (bytes <= 0)
        return;
    // QSaveFile replaces the .meta only on commit, so a reader never sees a half-written file.
    QSaveFile meta(metaOf(file));
    if (!meta.open(QIODevice::WriteOnly))
        return;
    meta.write(
        QJsonDocument(QJsonObject{{expectedBytesField, bytes}}).toJson(QJsonDocument::Compact));
    meta.commit();
}

void CacheFolder::ensureWritableSpace()
{
    QFile probe(ensure() + QStringLiteral("/.space_probe"));
    std::optional<CacheFileError> failure;
    // The file is opened unbuffered so that the write reaches the file system and a full disk
    // fails here.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        failure = CacheFileError::of(probe, QStringLiteral("создать"), probeBytes);
    else if (probe.write(QByteArray(probeBytes, '\0')) != probeBytes)
        failure = CacheFileError::of(probe, QStringLiteral("записать"), probeBytes);
    // The probe is closed and removed on success and failure alike, before anything is thrown.
    probe.close();
    probe.remove();
    if (!failure)
        return;
    if (NoSpace::isNoSpaceError(*failure))
        throw LessonVideoCacheException::noSpace();
    throw *failure;
}
