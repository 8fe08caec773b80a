#pragma once

#include "services/LessonVideoCacheException.h"

#include <QString>

// Why a lesson video cannot be shown, in three parts the player displays: the reason, the
// details and what to do (bullet lines, always including watching in the browser and confirming
// afterwards). It travels as a LessonVideoCacheException and is read back from one.
struct LessonVideoPlaybackError
{
    QString reason;
    QString details;
    QString advice;
    LessonVideoCacheError kind = LessonVideoCacheError::playback;

    // What the player's source selection tried before it gave up.
    struct Attempts
    {
        bool cachedFileFailed = false;
        bool streamFailed = false;
        bool fileBroken = false;
        QString lastError;
    };

    static LessonVideoPlaybackError noInternet(bool cachedFileFailed);
    static LessonVideoPlaybackError timeout();
    static LessonVideoPlaybackError playerCrashed(const QString &technicalInfo = {});
    static LessonVideoPlaybackError allMethodsFailed(const Attempts &attempts);
    static LessonVideoPlaybackError audioOnlyOffline();
    static LessonVideoPlaybackError audioOnlyOnline();
    static LessonVideoPlaybackError downloadFailed(const QString &message);
    static LessonVideoPlaybackError fromCacheException(const LessonVideoCacheException &error);

    QString fullMessage() const;
    LessonVideoCacheException toException() const;

    bool operator==(const LessonVideoPlaybackError &) const = default;
};
