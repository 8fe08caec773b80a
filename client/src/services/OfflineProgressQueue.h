#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// Watch progress whose posting failed, kept in the settings store and sent when the network is
// back. At most one record per lesson: its latest. The operations take turns in the order they
// were asked for, each reading, changing and writing the stored list whole, so a record queued
// while a flush waits for the server is neither lost nor sent twice.
class OfflineProgressQueue
{
public:
    OfflineProgressQueue() = delete;

    static inline const QString settingsKey = QStringLiteral("pending_video_progress_v1");

    // Keeps `progress` (`position_sec`, `duration_sec`, `playing`, `playback_rate`, as the
    // player posts them) in place of whatever was queued for the lesson before. Taken by value:
    // the caller may let the task run on without keeping the object alive.
    static QCoro::Task<> enqueue(qint64 lessonId, QJsonObject progress);

    // Posts every queued record when online and returns how many the server took. A record
    // that could not be delivered stays for the next flush; one the server refuses for good,
    // or whose lesson id is malformed, is dropped. Never fails.
    static QCoro::Task<int> flush();

    // How many records wait to be sent.
    static int pendingCount();
};
