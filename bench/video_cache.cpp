// The lesson video cache against the tools a person would use, in one run:
//   - downloading a 200 MB file from the same local server: the cache's throughput as a ratio
//     to curl's (goal: at least 0.8), and the peak resident memory the download adds (goal: at
//     most 64 MB);
//   - checking a 1 GB file with isValidMp4 against reading its first and last 2 MiB with dd.
// The files are sparse and made for the run; the server is the test kit's fake CDN in its own
// process (bench/cdn_server.cpp).
#include "FakeVideo.h"
#include "services/LessonVideoCache.h"
#include "utils/AwaitTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr qint64 downloadBytes = 200LL * 1024 * 1024;
constexpr qint64 checkedBytes = 1024LL * 1024 * 1024;
constexpr int downloadRounds = 3;
constexpr int checkRounds = 20;

// A field of /proc/self/status, in kB.
qint64 statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Makes the kernel forget the peak resident size, so VmHWM measures from now on.
bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

std::optional<QString> startServer(QProcess &server, const QString &file)
{
    server.start(QStringLiteral(TIVOLA_CDN_SERVER_BINARY), {file});
    if (!server.waitForReadyRead(10'000))
        return std::nullopt;
    const QByteArray line = server.readLine().trimmed();
    return QString::fromLatin1(line.mid(line.indexOf("http://")));
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

std::optional<double> curlSeconds(const QString &url, const QString &output)
{
    QElapsedTimer timer;
    timer.start();
    const int exitCode = QProcess::execute(QStringLiteral("curl"), {"-sf", "-o", output, url});
    return exitCode == 0 ? std::optional(seconds(timer)) : std::nullopt;
}

struct CacheRun
{
    double seconds = 0;
    qint64 addedKilobytes = 0;
};

std::optional<CacheRun> cacheRun(const QString &url)
{
    LessonVideoCache::clearAll();
    const qint64 before = statusKilobytes("VmRSS");
    const bool peakReset = resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    try {
        awaitTask(LessonVideoCache::obtain(QStringLiteral("teen__bench.mp4"), url, true));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the cache failed: %s\n", error.what());
        return std::nullopt;
    }
    CacheRun run;
    run.seconds = seconds(timer);
    const qint64 peak = peakReset ? statusKilobytes("VmHWM") : statusKilobytes("VmRSS");
    run.addedKilobytes = std::max<qint64>(0, peak - before);
    return run;
}

std::optional<double> ddSeconds(const QString &file)
{
    constexpr qint64 window = 2 * 1024 * 1024;
    const QString lastBlock = QString::number(checkedBytes / window - 1);
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < checkRounds; ++round) {
        for (const QString &skip : {QStringLiteral("0"), lastBlock}) {
            if (QProcess::execute(QStringLiteral("dd"),
                                  {"if=" + file, "of=/dev/null", "bs=2M", "count=1", "skip=" + skip,
                                   "status=none"})
                != 0)
                return std::nullopt;
        }
    }
    return seconds(timer) / checkRounds;
}

double validationSeconds(const QString &file, bool *valid)
{
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < checkRounds; ++round)
        *valid = LessonVideoCache::isValidMp4(file);
    return seconds(timer) / checkRounds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("data")).toUtf8());
    const QString video = work.filePath(QStringLiteral("bench.mp4"));
    const QString large = work.filePath(QStringLiteral("large.mp4"));
    if (!FakeVideo::write(video, downloadBytes, {.sparse = true})
        || !FakeVideo::write(large, checkedBytes, {.sparse = true})) {
        std::fprintf(stderr, "could not write the benchmark files\n");
        return 1;
    }

    QProcess server;
    const std::optional<QString> root = startServer(server, video);
    if (!root) {
        std::fprintf(stderr, "the CDN server did not start\n");
        return 1;
    }
    const QString url = *root + QStringLiteral("/teen/bench.mp4");

    // Rounds alternate so that a noisy moment of the machine hits both; each keeps its best.
    double curlBest = 0;
    double cacheBest = 0;
    qint64 addedKilobytes = 0;
    for (int round = 0; round < downloadRounds; ++round) {
        const auto curl = curlSeconds(url, work.filePath(QStringLiteral("curl.mp4")));
        const auto cache = cacheRun(url);
        if (!curl || !cache) {
            std::fprintf(stderr, "a download failed\n");
            return 1;
        }
        curlBest = std::max(curlBest, downloadBytes / *curl);
        cacheBest = std::max(cacheBest, downloadBytes / cache->seconds);
        addedKilobytes = std::max(addedKilobytes, cache->addedKilobytes);
    }
    server.closeWriteChannel();
    server.waitForFinished();

    bool valid = false;
    const double validation = validationSeconds(large, &valid);
    const auto dd = ddSeconds(large);
    if (!dd || !valid) {
        std::fprintf(stderr, "the check of the large file failed\n");
        return 1;
    }

    constexpr double mb = 1024 * 1024;
    std::printf("download of 200 MB from the local CDN (best of %d)\n", downloadRounds);
    std::printf("  curl                      %8.1f MB/s\n", curlBest / mb);
    std::printf("  LessonVideoCache::obtain  %8.1f MB/s   ratio %.3f   (goal >= 0.8)\n",
                cacheBest / mb, cacheBest / curlBest);
    std::printf("  peak memory added         %8.1f MB                  (goal <= 64)\n",
                double(addedKilobytes) / 1024);
    std::printf("check of a 1 GB file (mean of %d)\n", checkRounds);
    std::printf("  dd, first and last 2 MiB  %8.3f ms\n", *dd * 1000);
    std::printf("  isValidMp4                %8.3f ms   ratio %.3f   (time to dd's)\n",
                validation * 1000, validation / *dd);
    return 0;
}
