/*
 * Picks the source a lesson video plays from and returns a controller that has opened and shows a
 * picture. open builds a SourceChoice for one call, and its run tries the stream, then the cached
 * file, then downloads. Each try goes through initialize, which opens a fresh controller, waits
 * for it to settle and polls for a picture. Failed tries record their reason in m_attempts, which
 * shapes the exception thrown when nothing works.
 */
#include "services/player/LessonVideoControllerFactory.h"

#include "net/TransportError.h"
#include "services/ConnectivityService.h"
#include "services/LessonVideoCache.h"
#include "services/LessonVideoPlaybackError.h"
#include "services/VideoCdn.h"
#include "services/player/MediaControllers.h"
#include "utils/ErrorText.h"
#include "utils/TimeLimit.h"
#include "utils/WaitUntil.h"

#include <QCoroTimer>
#include <QTimer>

namespace {

// There is one Timing for the whole process, and setTiming and reset overwrite it in place.
LessonVideoControllerFactory::Timing &currentTiming()
{
    static LessonVideoControllerFactory::Timing timing;
    return timing;
}

// Finishes once the controller is ready or has failed; false when the limit passed first.
QCoro::Task<bool> settles(MediaController *controller, std::chrono::milliseconds limit)
{
    bool late = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The timer's context is the controller, and emitting changed() makes the wait below check its
    // condition again, now with late set.
    QObject::connect(&timer, &QTimer::timeout, controller, [&late, controller] {
        late = true;
        Q_EMIT controller->changed();
    });
    timer.start(limit);
    co_await waitUntil(controller, &MediaController::changed, [&late, controller] {
        return late || controller->status() != MediaController::Status::Loading;
    });
    co_return !late;
}

// One controller on one source: ready and showing a picture, or none with the reason (empty when
// it played without a picture).
struct Attempt
{
    std::shared_ptr<MediaController> controller;
    QString error;
};

QCoro::Task<Attempt> initialize(QUrl source)
{
    // This is a copy, so a setTiming made while this attempt runs does not change its limits.
    const LessonVideoControllerFactory::Timing timing = currentTiming();
    const std::shared_ptr<MediaController> controller = MediaControllers::create();
    try {
        controller->open(source);
        const bool settled = co_await settles(controller.get(), timing.initializeLimit);
        if (!settled)
            co_return Attempt{nullptr,
                              QStringLiteral("Видео не открылось за %1 с")
                                  .arg(timing.initializeLimit.count() / 1000)};
        // With the defaults the picture gets 20 polls 200 ms apart, about 4 s after the controller
        // settled; an error, or a controller no longer ready, ends the polling early.
        for (int poll = 0; poll < timing.sizePolls; ++poll) {
            if (!controller->errorDescription().isEmpty() || !controller->isInitialized())
                break;
            if (LessonVideoControllerFactory::showsPicture(*controller))
                co_return Attempt{controller, {}};
            co_await QCoro::sleepFor(timing.sizePollInterval);
        }
        if (!controller->errorDescription().isEmpty() || !controller->isInitialized())
            co_return Attempt{nullptr, controller->errorDescription()};
        if (LessonVideoControllerFactory::showsPicture(*controller))
            co_return Attempt{controller, {}};
        // The controller is ready and error-free but shows no 2 × 2 picture, so there is no
        // controller and an empty reason, and remember keeps the earlier error.
        co_return Attempt{};
    } catch (...) {
        co_return Attempt{nullptr, ErrorText::ofCurrentException()};
    }
}

// The source choice of one opening, with what its attempts found out.
class SourceChoice
{
public:
    SourceChoice(QString cacheKey, QString streamUrl, bool forceRefresh,
                 LessonVideoControllerFactory::Callbacks callbacks)
        : m_key(std::move(cacheKey)),
          m_url(std::move(streamUrl)),
          m_forceRefresh(forceRefresh),
          m_callbacks(std::move(callbacks))
    {}

    QCoro::Task<std::shared_ptr<MediaController>> run()
    {
        // Order: the stream twice when online with an address, then the cached file, then a
        // download when online; offline with nothing playable fails with noInternet, given whether
        // the cached file failed.
        const bool online = co_await ConnectivityService::hasInternet();
        if (online && !m_url.isEmpty()) {
            std::shared_ptr<MediaController> stream = co_await tryStream();
            if (!stream) {
                co_await QCoro::sleepFor(currentTiming().streamRetryPause);
                stream = co_await tryStream();
            }
            if (stream) {
                startBackgroundCaching();
                co_return stream;
            }
        }
        std::shared_ptr<MediaController> cached = co_await tryCachedFile();
        if (cached) {
            report(m_callbacks.onPlayingFromCache, true);
            co_return cached;
        }
        if (!online)
            throw LessonVideoPlaybackError::noInternet(m_attempts.cachedFileFailed).toException();

        std::shared_ptr<MediaController> downloaded = co_await downloadAndOpen();
        if (downloaded)
            co_return downloaded;
        throw LessonVideoPlaybackError::allMethodsFailed(m_attempts).toException();
    }

private:
    QCoro::Task<std::shared_ptr<MediaController>> tryStream()
    {
        const Attempt attempt = co_await initialize(QUrl(m_url));
        if (!attempt.controller) {
            m_attempts.streamFailed = true;
            remember(attempt.error);
        }
        co_return attempt.controller;
    }

    QCoro::Task<std::shared_ptr<MediaController>> tryCachedFile()
    {
        // A forced refresh, or a key whose audience does not match the stream's folder, never
        // plays from the cache.
        if (m_forceRefresh || !VideoCdn::cacheMatchesStream(m_key, m_url))
            co_return std::shared_ptr<MediaController>();
        const std::optional<QString> file = LessonVideoCache::localFile(m_key);
        if (!file)
            co_return std::shared_ptr<MediaController>();
        const Attempt attempt = co_await initialize(QUrl::fromLocalFile(*file));
        if (!attempt.controller) {
            m_attempts.cachedFileFailed = true;
            m_attempts.fileBroken = true;
            remember(attempt.error);
            // The broken file is cleared from the cache so the download step does not get it back.
            LessonVideoCache::clearKeys({m_key});
        }
        co_return attempt.controller;
    }

    // The stream is tried once more after each download: the network may have recovered
    // meanwhile, and a stream needs no file that might be damaged.
    QCoro::Task<std::shared_ptr<MediaController>> downloadAndOpen()
    {
        for (int download = 0; download < 2; ++download) {
            // The second round clears the key first, because the file from the first round failed
            // to open.
            if (download > 0)
                LessonVideoCache::clearKeys({m_key});
            const QString file = co_await downloadFile();
            // A stream that works now is preferred over the freshly downloaded file, which is left
            // in the cache.
            std::shared_ptr<MediaController> stream;
            if (!m_url.isEmpty())
                stream = co_await tryStream();
            if (stream) {
                report(m_callbacks.onBackgroundCaching, false);
                co_return stream;
            }
            const Attempt attempt = co_await initialize(QUrl::fromLocalFile(file));
            if (attempt.controller) {
                report(m_callbacks.onPlayingFromCache, true);
                report(m_callbacks.onBackgroundCaching, false);
                co_return attempt.controller;
            }
            m_attempts.fileBroken = true;
            remember(attempt.error);
        }
        co_return std::shared_ptr<MediaController>();
    }

    QCoro::Task<QString> downloadFile()
    {
        // Progress starts again at 0 before the first report of this download.
        report(m_callbacks.onDownloadProgress, 0.0);
        try {
            // With the defaults the download may take 1500 s, that is 25 minutes.
            const QString file = co_await TimeLimit::within(
                LessonVideoCache::obtain(m_key, m_url, true, m_callbacks.onDownloadProgress),
                currentTiming().downloadLimit);
            co_return file;
        } catch (const TransportError &error) {
            // Only a timed-out transport error becomes the playback timeout, and other errors pass
            // on unchanged.
            if (error.timedOut())
                throw LessonVideoPlaybackError::timeout().toException();
            throw;
        }
    }

    void startBackgroundCaching() const
    {
        report(m_callbacks.onBackgroundCaching, true);
        // Key and URL are copied into the lambda because the SourceChoice is gone once open
        // returns; with the defaults caching starts 4 s after the stream was chosen.
        QTimer::singleShot(currentTiming().backgroundCachingDelay, [key = m_key, url = m_url] {
            LessonVideoCache::cacheInBackground(key, url);
        });
    }

    void remember(const QString &error)
    {
        // An empty reason never overwrites a real one found earlier.
        if (!error.isEmpty())
            m_attempts.lastError = error;
    }

    template<typename Value>
    static void report(const std::function<void(Value)> &callback, Value value)
    {
        if (callback)
            callback(value);
    }

    QString m_key;
    QString m_url;
    bool m_forceRefresh;
    LessonVideoControllerFactory::Callbacks m_callbacks;
    // Flags and the last reason are collected over all tries, and they choose and fill the error
    // that run throws.
    LessonVideoPlaybackError::Attempts m_attempts;
};

} // namespace

QCoro::Task<std::shared_ptr<MediaController>>
LessonVideoControllerFactory::open(QString cacheKey, QString streamUrl, bool forceRefresh,
                                   Callbacks callbacks)
{
    // choice lives in this coroutine's frame, so it outlasts every suspension of run.
    SourceChoice choice(std::move(cacheKey), std::move(streamUrl), forceRefresh,
                        std::move(callbacks));
    std::shared_ptr<MediaController> controller = co_await choice.run();
    co_return controller;
}

bool LessonVideoControllerFactory::showsPicture(const MediaController &controller)
{
    const QSize size = controller.videoSize();
    // This reads videoSize, which before the first frame may be only the size the file announces;
    // sizes of 1 × 1 or empty count as no picture.
    return size.width() >= 2 && size.height() >= 2;
}

const LessonVideoControllerFactory::Timing &LessonVideoControllerFactory::timing()
{
    return currentTiming();
}

void LessonVideoControllerFactory::setTiming(const Timing &timing)
{
    currentTiming() = timing;
}

void LessonVideoControllerFactory::reset()
{
    currentTiming() = Timing();
}
