#pragma once

#include "services/player/MediaController.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Chooses where a lesson video plays from: the CDN stream (tried twice), the cached file when it
// is the file this stream delivers, or a fresh download; and hands back a controller that is
// initialized and shows a picture. Failures are LessonVideoCacheExceptions that carry the
// playback explanation (LessonVideoPlaybackError::toException), or the cache's own.
class LessonVideoControllerFactory
{
public:
    LessonVideoControllerFactory() = delete;

    struct Callbacks
    {
        std::function<void(bool)> onBackgroundCaching;
        std::function<void(double)> onDownloadProgress;
        std::function<void(bool)> onPlayingFromCache;
    };

    struct Timing
    {
        std::chrono::milliseconds streamRetryPause{700};
        std::chrono::milliseconds initializeLimit{std::chrono::seconds(60)};
        int sizePolls = 20;
        std::chrono::milliseconds sizePollInterval{200};
        std::chrono::milliseconds downloadLimit{std::chrono::seconds(1500)};
        // A stream that plays is cached for offline viewing after this long.
        std::chrono::milliseconds backgroundCachingDelay{std::chrono::seconds(4)};
    };

    static QCoro::Task<std::shared_ptr<MediaController>>
    open(QString cacheKey, QString streamUrl, bool forceRefresh, Callbacks callbacks);

    // A picture of at least 2 × 2 pixels has been seen.
    static bool showsPicture(const MediaController &controller);

    static const Timing &timing();
    static void setTiming(const Timing &timing);
    static void reset();
};
