/*
 * Downloads a video into its .part file through one shared network manager, and asks for a file's
 * size with a HEAD request. toPartFile hands each attempt to VideoTransfer::fetch, which resumes
 * from the bytes already on disk. A whole body ends the download, and so does a 416 answer when
 * the file already passes Mp4Check. Failures are sorted into final ones, a full disk, and ones
 * worth a paused retry.
 */
#include "services/videocache/VideoDownload.h"

#include "net/HttpTransport.h"
#include "services/LessonVideoCacheException.h"
#include "services/videocache/CacheFileError.h"
#include "services/videocache/CacheFolder.h"
#include "services/videocache/Mp4Check.h"
#include "services/videocache/VideoTransfer.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include <memory>

namespace {

qint64 bytesOnDisk(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() ? info.size() : 0;
}

// The server's verdict on the request itself: another attempt would get the same answer.
bool isFinal(const LessonVideoCacheException &error)
{
    // toPartFile rethrows these kinds at once, without retrying and without the no-space check.
    return error.kind() == LessonVideoCacheError::network
        || error.kind() == LessonVideoCacheError::other;
}

QCoro::Task<> pauseBeforeAttempt(int attempt, const VideoDownloadTiming &timing)
{
    // Attempt 1 waits 2 s and attempt 4 waits 8 s; the last attempt rethrows before it would reach
    // a pause.
    const std::chrono::milliseconds wait = std::chrono::seconds(2 * attempt);
    if (timing.pause)
        co_await timing.pause(wait);
    else
        co_await QCoro::sleepFor(wait);
}

} // namespace

QNetworkAccessManager &VideoDownload::network()
{
    // Built on the first call and then shared by every download and size query.
    static const std::unique_ptr<QNetworkAccessManager> manager = HttpTransport::createNetwork();
    return *manager;
}

QCoro::Task<> VideoDownload::toPartFile(QString url, QString partPath,
                                        std::function<void(double)> onProgress,
                                        VideoDownloadTiming timing)
{
    const VideoTransfer::Limits limits{timing.exchangeLimit, timing.silenceLimit};
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        std::exception_ptr failure;
        try {
            const VideoTransfer::End end = co_await VideoTransfer::fetch(
                network(), QUrl(url), partPath, bytesOnDisk(partPath), onProgress, limits);
            // The file is still whole after a 416, so it passes the check and counts as done.
            if (end == VideoTransfer::End::received || Mp4Check::isComplete(partPath))
                co_return;
            // 416 for a file that is not whole: whatever is on disk cannot be continued.
            CacheFolder::removeIfPresent(partPath);
            // Spends an attempt with no pause. The next fetch starts from 0, since bytesOnDisk
            // gives 0 for a missing file.
            continue;
        } catch (const LessonVideoCacheException &error) {
            if (isFinal(error))
                throw;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }

        // Comes before the last-attempt rethrow, so a full disk always ends with the no-space
        // exception and no partial file.
        if (NoSpace::isNoSpaceError(failure)) {
            CacheFolder::removeIfPresent(partPath);
            throw LessonVideoCacheException::noSpace();
        }
        // failure is set here: the try block either returns, continues or lands in one of the
        // catches.
        if (attempt == maxAttempts)
            std::rethrow_exception(failure);
        co_await pauseBeforeAttempt(attempt, timing);
    }
}

QCoro::Task<std::optional<qint64>> VideoDownload::remoteSize(QString url,
                                                             std::chrono::milliseconds timeLimit)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept-Encoding", "identity"); // the size of the file itself
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         VideoDownload::idleConnectionSeconds);
    HttpResponse response;
    try {
        response = co_await HttpTransport::send(network(), request, "HEAD", {}, timeLimit);
    } catch (...) {
        co_return std::nullopt;
    }
    // Status 400 and above gives no size.
    if (response.status > 399)
        co_return std::nullopt;
    bool ok = false;
    // A missing or non-numeric Content-Length gives std::nullopt; " 1048576 " is trimmed and gives
    // 1048576.
    const qint64 size = response.header("Content-Length").trimmed().toLongLong(&ok);
    co_return ok ? std::optional<qint64>(size) : std::nullopt;
}
