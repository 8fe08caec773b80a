#pragma once

#include "BackendFixture.h"
#include "FakeVideo.h"
#include "services/LessonVideoCache.h"
#include "utils/AwaitTask.h"

#include <QTemporaryDir>

#include <chrono>
#include <optional>

// An installation whose lesson videos come from the fake CDN: source files are made on disk and
// served under "/<audience>/<name>", and the cache's pauses between attempts are recorded
// instead of slept.
class VideoCacheFixture : public BackendFixture
{
public:
    VideoCacheFixture();
    ~VideoCacheFixture();

    FakeBackend &cdn() { return backend(); }
    // The GETs of `target` the cache sent, without the repeats Qt makes by itself.
    QList<FakeRequest> downloadsOf(const QString &target);
    QString urlOf(const QString &target) const;

    // A source file of that size and shape, not yet served.
    QString makeSource(const QString &name, qint64 size, FakeVideo::Shape shape = {});
    // A source file served at `target` (HEAD and GET); returns the file's path.
    QString serve(const QString &target, qint64 size, FakeVideo::Shape shape = {});

    // How long the cache waits for a silent server before it gives an attempt up.
    void setSilenceLimit(std::chrono::milliseconds limit);

    QString cachedPath(const QString &key) const;
    QList<std::chrono::milliseconds> pauses() const { return m_pauses; }

    static QByteArray contents(const QString &path);

private:
    VideoDownloadTiming m_timing;
    QString m_rootUrl;
    QTemporaryDir m_sources;
    QList<std::chrono::milliseconds> m_pauses;
};

// The cache exception a task ends with, or std::nullopt when it succeeds. Other errors pass.
template<typename T>
std::optional<LessonVideoCacheException> cacheFailureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const LessonVideoCacheException &error) {
        return error;
    }
    return std::nullopt;
}
