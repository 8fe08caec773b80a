#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// How long the cache's network calls may take, and how it waits between attempts.
struct VideoDownloadTiming
{
    std::chrono::milliseconds exchangeLimit{std::chrono::seconds(1500)};
    // No byte for this long, connecting included, fails an attempt; the next one resumes.
    std::chrono::milliseconds silenceLimit{std::chrono::seconds(60)};
    std::chrono::milliseconds sizeQueryLimit{std::chrono::seconds(20)};
    // Waits between attempts; a real timer unless replaced (tests do not sleep for seconds).
    std::function<QCoro::Task<>(std::chrono::milliseconds)> pause;
};

// The cache's own HTTP client (apart from the API's: it sends no authorization) and its
// downloads with resumption and retries.
namespace VideoDownload {

constexpr int maxAttempts = 5;
// How long an idle connection to the CDN is kept for the next download.
constexpr int idleConnectionSeconds = 600;

QNetworkAccessManager &network();

// Downloads into `partPath` in up to five attempts, resuming each from the bytes on disk and
// pausing 2, 4, 6 and 8 s between them. A status other than 200, 206 and 416 fails at once;
// a full disk deletes the file and fails with the no-space exception.
// The timing is copied: it must stay the same for the whole download.
QCoro::Task<> toPartFile(QString url, QString partPath, std::function<void(double)> onProgress,
                         VideoDownloadTiming timing);

// The size a HEAD request announces; std::nullopt on any failure or an error status.
QCoro::Task<std::optional<qint64>> remoteSize(QString url, std::chrono::milliseconds timeLimit);

} // namespace VideoDownload
