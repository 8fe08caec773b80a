/*
 * Sets up the lesson video cache for tests against the fake backend. The constructor points the
 * CDN base URL at the backend's root and installs short time limits and a pause hook that records
 * waits instead of sleeping; the destructor resets the cache. The helpers write source files into
 * a temporary directory, serve them at a target, and read back the requests made and the files
 * cached.
 */
#include "VideoCacheFixture.h"

#include "config/CdnConfig.h"
#include "services/videocache/CacheFolder.h"

#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

VideoCacheFixture::VideoCacheFixture()
    : m_rootUrl(backend().rootUrl())
{
    // If the URL is refused, QVERIFY records the failure and returns from the constructor, so none
    // of the timing below gets installed.
    QVERIFY(CdnConfig::setBaseUrl(m_rootUrl));
    m_timing.exchangeLimit = 60s;
    // A test that goes wrong fails in seconds rather than hanging for a minute.
    m_timing.silenceLimit = 5s;
    m_timing.sizeQueryLimit = 5s;
    // The hook stores each wait and completes at once, so retries run without delay and pauses()
    // lists the waits in order.
    m_timing.pause = [this](std::chrono::milliseconds wait) -> QCoro::Task<> {
        m_pauses.append(wait);
        co_return;
    };
    LessonVideoCache::setTiming(m_timing);
}

void VideoCacheFixture::setSilenceLimit(std::chrono::milliseconds limit)
{
    m_timing.silenceLimit = limit;
    // The whole timing struct is installed again, not only the changed field.
    LessonVideoCache::setTiming(m_timing);
}

VideoCacheFixture::~VideoCacheFixture()
{
    LessonVideoCache::reset();
}

QString VideoCacheFixture::urlOf(const QString &target) const
{
    return m_rootUrl + target;
}

QString VideoCacheFixture::makeSource(const QString &name, qint64 size, FakeVideo::Shape shape)
{
    const QString path = m_sources.filePath(name);
    if (!FakeVideo::write(path, size, shape))
        qFatal("cannot write the test video %s", qPrintable(path));
    return path;
}

QString VideoCacheFixture::serve(const QString &target, qint64 size, FakeVideo::Shape shape)
{
    // The source file takes the part after the last slash, so "/teen/intro.mp4" becomes
    // "intro.mp4"; a target with no slash gives lastIndexOf -1 and keeps the whole string.
    const QString path = makeSource(target.mid(target.lastIndexOf('/') + 1), size, shape);
    backend().serveFile(target, path);
    return path;
}

QList<FakeRequest> VideoCacheFixture::downloadsOf(const QString &target)
{
    QList<FakeRequest> made = backend().requestsTo("GET", target);
    made.removeIf([](const FakeRequest &request) { return request.repeatsCutRequest; });
    return made;
}

QString VideoCacheFixture::cachedPath(const QString &key) const
{
    return CacheFolder::path() + QLatin1Char('/') + key;
}

QByteArray VideoCacheFixture::contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
