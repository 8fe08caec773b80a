/*
 * Tests the lesson video cache: downloads with retries and resumes against a fake server,
 * validation of files as MP4 by size and atom markers, batch downloads and size estimates, listing
 * and clearing keys, revealing files and sorting errors into no-space and other kinds.
 * VideoCacheFixture supplies the cache folder, the fake server with its request log, and the
 * pauses the cache waited between attempts. initTestCase writes one 1,000,000-byte source video
 * into m_shared for the whole run, because data functions name it in their rows. init and cleanup
 * both call TestWarnings::failOnAny around each test.
 */
#include "TestWarnings.h"
#include "VideoCacheFixture.h"
#include "net/TransportError.h"
#include "services/ApiService.h"
#include "services/LessonVideoCache.h"
#include "services/videocache/CacheFileError.h"
#include "services/videocache/CacheFolder.h"
#include "utils/AwaitTask.h"
#include "utils/FileManager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

// Lets FakeAnswer serve as a QTest data column, as stalledTransfers_data needs.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

using Pieces = QList<QPair<qint64, QByteArray>>;

// Size of the shared source video that initTestCase writes once.
constexpr qint64 sourceBytes = 1'000'000;
const QString key = QStringLiteral("teen__lesson.mp4");
const QString target = QStringLiteral("/teen/lesson.mp4");
// Expected when a download ends shorter than the size the server announced.
const QString tooShort = QStringLiteral("Загрузка прервалась — файл неполный. Попробуйте снова.");
// Expected when a complete download does not pass as a video.
const QString damaged = QStringLiteral("Загруженный файл повреждён или скачан не полностью.");
// A cut answer ends the last attempt with a transport error, or, when Qt takes the cut for the
// end of the body, with the cache's own check of the size: either is passed on.
const QString interrupted = QStringLiteral("(transport error or incomplete file)");

// The message for an error status from the video server, with the code filled in.
QString refusedWith(int status)
{
    return QStringLiteral("Сервер видео ответил с ошибкой %1. Возможны сбой сети или временная "
                          "недоступность CDN.")
        .arg(status);
}

// Serves the file but sends no more than `bytes` of it, so the transfer ends early;
// stallInsteadOfCut makes it stop sending instead of closing.
FakeAnswer cutAfter(const QString &source, qint64 bytes)
{
    FakeAnswer answer = FakeAnswer::file(source);
    answer.sendAtMost = bytes;
    return answer;
}

// An answer with only a status and headers, and an empty body.
FakeAnswer status(int code, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    return FakeAnswer{code, std::move(headers), {}};
}

// A sparse file of `size` bytes with the given bytes written at their offsets.
void writeLaidOut(const QString &path, qint64 size, const Pieces &pieces)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
    for (const auto &[offset, bytes] : pieces) {
        QVERIFY(file.seek(offset));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

QJsonObject metaOf(const QString &file)
{
    // Gives an empty object when the .meta file is missing or not valid JSON, since fromJson then
    // yields a null document.
    return QJsonDocument::fromJson(VideoCacheFixture::contents(file + ".meta")).object();
}

} // namespace

class LessonVideoCacheTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VideoCacheFixture> m_fixture;
    // Kept for the whole run, not per test, because the _data functions put m_source into their
    // rows.
    QTemporaryDir m_shared; // sources that the data tables name
    QString m_source;

    // The cache holds nothing for the key: no file, no download left to resume.
    void verifyNothingTrusted(const QString &storageKey)
    {
        const QString file = m_fixture->cachedPath(storageKey);
        QVERIFY(!LessonVideoCache::isCached(storageKey));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + ".part"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase runs before any _data function, so m_source exists when attempts_data and
        // stalledTransfers_data read it.
        m_source = m_shared.filePath(QStringLiteral("lesson.mp4"));
        QVERIFY(FakeVideo::write(m_source, sourceBytes));
    }

    void init()
    {
        TestWarnings::failOnAny();
        m_fixture = std::make_unique<VideoCacheFixture>();
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        FileManager::setStandIn({});
        m_fixture.reset();
    }

    void obtainDownloadsValidatesAndRemembersTheSize()
    {
        const QString source = m_fixture->serve(target, 300'000);
        // A session token is set so that the checks below can show it is not sent with the video
        // request.
        awaitTask(ApiService::setToken(QStringLiteral("session")));
        QList<double> progress;
        const auto record = [&progress](double fraction) { progress.append(fraction); };

        const QString file
            = awaitTask(LessonVideoCache::obtain(key, m_fixture->urlOf(target), false, record));
        QCOMPARE(file, m_fixture->cachedPath(key));
        QCOMPARE(VideoCacheFixture::contents(file), VideoCacheFixture::contents(source));
        QVERIFY(!QFile::exists(file + ".part"));
        // The .meta file records the size that the HEAD request announced.
        QCOMPARE(metaOf(file), QJsonObject({{"expected_bytes", 300'000}}));
        // The progress fractions only grow, and they end at 1.0.
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        QCOMPARE(progress.last(), 1.0);

        const QList<FakeRequest> requests = m_fixture->cdn().requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).method, QByteArray("HEAD"));
        const FakeRequest &get = requests.at(1);
        QCOMPARE(get.method, QByteArray("GET"));
        QCOMPARE(get.header("accept"), QByteArray("*/*"));
        QCOMPARE(get.header("user-agent"), QByteArray("TivolaApp/1.1"));
        QVERIFY(get.header("range").isEmpty());
        QVERIFY(get.header("authorization").isEmpty());

        // Cached: answered from disk at once, whatever the server would say now.
        progress.clear();
        // The server would now fail every GET, yet the cached file comes back, progress jumps
        // straight to 1.0 and no request is made.
        m_fixture->cdn().on("GET", target, status(500));
        QCOMPARE(awaitTask(LessonVideoCache::obtain(key, m_fixture->urlOf(target), false, record)),
                 file);
        QCOMPARE(progress, QList<double>{1.0});
        QCOMPARE(m_fixture->cdn().requests().size(), 2);
    }

    void attempts_data()
    {
        QTest::addColumn<QList<FakeAnswer>>("answers"); // to the GETs, the last one repeats
        QTest::addColumn<QStringList>("ranges"); // the Range of each GET sent
        QTest::addColumn<QList<int>>("pauses"); // seconds waited between attempts
        QTest::addColumn<QString>("failure"); // empty when the file ends up cached
        QTest::addColumn<qint64>("cachedBytes"); // how much of the source is cached

        // whole sends the full source; ignoringRange answers a ranged request with the full file;
        // wrongOffset is a 206 that starts at byte 100 whatever was asked; unsatisfiable is a 416
        // naming a total of 1,000,000.
        const FakeAnswer whole = FakeAnswer::file(m_source);
        FakeAnswer ignoringRange = whole;
        ignoringRange.ignoreRange = true;
        const QByteArray source = VideoCacheFixture::contents(m_source);
        const FakeAnswer wrongOffset{
            206, {{"Content-Range", "bytes 100-999999/1000000"}}, source.mid(100)};
        const FakeAnswer unsatisfiable = status(416, {{"Content-Range", "bytes */1000000"}});

        QTest::newRow("cut at 60 % resumes with a Range from the bytes on disk")
            << QList{cutAfter(m_source, 600'000), whole} << QStringList{"", "bytes=600000-"}
            << QList{2} << QString() << sourceBytes;
        // A 200 to the ranged request is taken as the whole file from byte 0, not appended to the
        // 400,000 bytes on disk.
        QTest::newRow("a ranged request answered 200 restarts from 0")
            << QList{cutAfter(m_source, 400'000), ignoringRange} << QStringList{"", "bytes=400000-"}
            << QList{2} << QString() << sourceBytes;
        // The 206 from byte 100 is thrown away and the 400,000 bytes on disk are kept: the next
        // attempt asks for the same range after a 4-second pause.
        QTest::newRow("206 from another offset is never appended")
            << QList{cutAfter(m_source, 400'000), wrongOffset, whole}
            << QStringList{"", "bytes=400000-", "bytes=400000-"} << QList{2, 4} << QString()
            << sourceBytes;
        // A 416 while only 500,000 of 1,000,000 bytes are on disk discards them and asks again
        // from byte 0 with no pause.
        QTest::newRow("416 with a broken file restarts at once")
            << QList{cutAfter(m_source, 500'000), unsatisfiable, whole}
            << QStringList{"", "bytes=500000-", ""} << QList{2} << QString() << sourceBytes;
        // With nothing on disk, every retry goes out without a Range and with no pause, and after
        // five 416 answers the download fails as too short.
        QTest::newRow("416 five times leaves nothing to keep")
            << QList{unsatisfiable} << QStringList{"", "", "", "", ""} << QList<int>{} << tooShort
            << qint64(0);
        // Each cut adds 100,000 bytes, each Range resumes from them and each pause is 2 seconds
        // longer than the last; after the fifth cut the error is raised and the bytes are dropped.
        QTest::newRow("five cuts: 2, 4, 6 and 8 s apart, then the error")
            << QList{cutAfter(m_source, 100'000)}
            << QStringList{"", "bytes=100000-", "bytes=200000-", "bytes=300000-", "bytes=400000-"}
            << QList{2, 4, 6, 8} << interrupted << qint64(0);
        QTest::newRow("404 after one attempt") << QList{status(404)} << QStringList{""}
                                               << QList<int>{} << refusedWith(404) << qint64(0);
        // A 500 stops the attempts at once, and the 300,000 bytes already fetched are not kept.
        QTest::newRow("500 ends the attempts at once")
            << QList{cutAfter(m_source, 300'000), status(500)} << QStringList{"", "bytes=300000-"}
            << QList{2} << refusedWith(500) << qint64(0);
    }

    void attempts()
    {
        QFETCH(QList<FakeAnswer>, answers);
        QFETCH(QStringList, ranges);
        QFETCH(QList<int>, pauses);
        QFETCH(QString, failure);
        QFETCH(qint64, cachedBytes);
        m_fixture->cdn().on("HEAD", target, FakeAnswer::file(m_source));
        m_fixture->cdn().onSequence("GET", target, answers);

        QString failed;
        try {
            awaitTask(LessonVideoCache::obtain(key, m_fixture->urlOf(target)));
        } catch (const LessonVideoCacheException &error) {
            // In a row that expects an interruption, either a too-short failure or a
            // TransportError is accepted as one.
            failed = failure == interrupted && error.message() == tooShort ? interrupted
                                                                           : error.message();
        } catch (const TransportError &) {
            failed = interrupted;
        }
        QCOMPARE(failed, failure);

        QStringList sentRanges;
        // The GETs listed here match the ranges column one for one; an empty header stands for a
        // request without a Range.
        for (const FakeRequest &request : m_fixture->downloadsOf(target))
            sentRanges.append(QString::fromLatin1(request.header("range")));
        QCOMPARE(sentRanges.join(" | "), ranges.join(" | "));
        QList<int> waited;
        // Pauses are recorded in milliseconds and compared in whole seconds.
        for (const std::chrono::milliseconds pause : m_fixture->pauses())
            waited.append(int(std::chrono::duration_cast<std::chrono::seconds>(pause).count()));
        QCOMPARE(waited, pauses);

        if (!failure.isEmpty()) {
            // A failed download leaves neither the file nor a .part to resume from.
            verifyNothingTrusted(key);
            return;
        }
        const QString file = m_fixture->cachedPath(key);
        QCOMPARE(VideoCacheFixture::contents(file),
                 VideoCacheFixture::contents(m_source).left(cachedBytes));
        QVERIFY(!QFile::exists(file + ".part"));
        QVERIFY(LessonVideoCache::isCached(key));
    }

    void stalledTransfers_data()
    {
        QTest::addColumn<qint64>("stallAfter");
        QTest::addColumn<FakeAnswer>("then");
        QTest::addColumn<qint64>("cachedBytes");
        QTest::newRow("a stall midway is given up and resumed")
            << qint64(300'000) << FakeAnswer::file(m_source) << sourceBytes;
        // The bytes on disk are a whole video, within the announced size's tolerance.
        QTest::newRow("416 after a stall before the last bytes keeps the file") << sourceBytes
                - 10 << status(416, {{"Content-Range", "bytes */1000000"}}) << sourceBytes - 10;
    }

    void stalledTransfers()
    {
        QFETCH(qint64, stallAfter);
        QFETCH(FakeAnswer, then);
        QFETCH(qint64, cachedBytes);
        // After one second without data the transfer counts as stalled; it is given up and resumed
        // from the bytes on disk, as the Range of the second GET shows.
        m_fixture->setSilenceLimit(1s);
        FakeAnswer stalled = cutAfter(m_source, stallAfter);
        stalled.stallInsteadOfCut = true;
        m_fixture->cdn().on("HEAD", target, FakeAnswer::file(m_source));
        m_fixture->cdn().onSequence("GET", target, {stalled, then});

        const QString file = awaitTask(LessonVideoCache::obtain(key, m_fixture->urlOf(target)));
        QCOMPARE(VideoCacheFixture::contents(file),
                 VideoCacheFixture::contents(m_source).left(cachedBytes));
        QCOMPARE(m_fixture->downloadsOf(target).value(1).header("range"),
                 "bytes=" + QByteArray::number(stallAfter) + '-');
    }

    void announcedSize_data()
    {
        QTest::addColumn<qint64>("served");
        QTest::addColumn<bool>("cached");
        // The server announces 1,000,000 bytes; 4096 fewer still pass.
        QTest::newRow("995,904 bytes pass") << qint64(995'904) << true;
        QTest::newRow("995,903 bytes are too short") << qint64(995'903) << false;
    }

    void announcedSize()
    {
        QFETCH(qint64, served);
        QFETCH(bool, cached);
        m_fixture->cdn().on("HEAD", target, FakeAnswer::file(m_source));
        m_fixture->cdn().on("GET", target,
                            FakeAnswer::file(m_fixture->makeSource("short.mp4", served)));

        // cacheFailureOf gives the failure of the task, or nothing when the task succeeds.
        const auto failure
            = cacheFailureOf(LessonVideoCache::obtain(key, m_fixture->urlOf(target)));
        QCOMPARE(LessonVideoCache::isCached(key), cached);
        if (cached) {
            QVERIFY(!failure);
            // The .meta holds the announced size, not the bytes actually served.
            QCOMPARE(metaOf(m_fixture->cachedPath(key)),
                     QJsonObject({{"expected_bytes", 1'000'000}}));
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->message(), tooShort);
            QCOMPARE(failure->kind(), LessonVideoCacheError::corrupted);
            verifyNothingTrusted(key);
        }
    }

    void downloadsThatAreNoVideo_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("withMoov");
        // Both rows download completely yet fail validation: one lacks the moov atom, the other is
        // one byte below the 102,400-byte minimum shown in isValidMp4_data.
        QTest::newRow("moov missing") << qint64(300'000) << false;
        QTest::newRow("102,399 bytes") << qint64(102'399) << true;
    }

    void downloadsThatAreNoVideo()
    {
        QFETCH(qint64, size);
        QFETCH(bool, withMoov);
        m_fixture->serve(target, size, {.withMoov = withMoov});
        const auto failure
            = cacheFailureOf(LessonVideoCache::obtain(key, m_fixture->urlOf(target)));
        QVERIFY(failure);
        QCOMPARE(failure->message(), damaged);
        QCOMPARE(failure->kind(), LessonVideoCacheError::corrupted);
        verifyNothingTrusted(key);
    }

    void unusableKeysAndAddresses_data()
    {
        QTest::addColumn<QString>("cacheKey");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");

        const QString noUrl = QStringLiteral("Не задан URL видео");
        const QString insecure
            = QStringLiteral("Видео можно загружать только по защищённому адресу (https).");
        QTest::newRow("no key") << " "
                                << "http://127.0.0.1:1/teen/a.mp4" << noUrl;
        QTest::newRow("no address") << "teen__a.mp4"
                                    << "" << noUrl;
        QTest::newRow("not an mp4") << "teen__a.mov"
                                    << "http://127.0.0.1:1/teen/a.mov" << noUrl;
        QTest::newRow("a way out of the folder") << "teen__..\\..\\a.mp4"
                                                 << "http://127.0.0.1:1/teen/a.mp4" << noUrl;
        QTest::newRow("plain http to another machine")
            << "teen__a.mp4"
            << "http://videos.example/teen/a.mp4" << insecure;
        QTest::newRow("another scheme") << "teen__a.mp4"
                                        << "ftp://127.0.0.1/teen/a.mp4" << insecure;
    }

    void unusableKeysAndAddresses()
    {
        QFETCH(QString, cacheKey);
        QFETCH(QString, url);
        QFETCH(QString, message);
        const auto failure = cacheFailureOf(LessonVideoCache::obtain(cacheKey, url));
        QVERIFY(failure);
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->kind(), LessonVideoCacheError::other);
    }

    void isValidMp4_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<QByteArray>("meta"); // beside the file when not empty
        QTest::addColumn<bool>("valid");

        constexpr qint64 mib = 1024 * 1024;
        // Places ftyp at byte 4, mdat at 36 unless told otherwise, and moov where asked, over a
        // file of zeros.
        const auto video = [](qint64 moovAt, qint64 mdatAt = 36) {
            return Pieces{{4, "ftypisom"}, {mdatAt, "mdat"}, {moovAt, "moov"}};
        };
        QTest::newRow("small, atoms anywhere")
            << qint64(200'000) << video(150'000) << QByteArray() << true;
        // 102,400 bytes is the smallest size accepted: one byte less fails even with all three
        // atoms present.
        QTest::newRow("102,399 bytes") << qint64(102'399) << video(90'000) << QByteArray() << false;
        QTest::newRow("102,400 bytes") << qint64(102'400) << video(90'000) << QByteArray() << true;
        QTest::newRow("no ftyp") << qint64(200'000) << Pieces{{36, "mdat"}, {150'000, "moov"}}
                                 << QByteArray() << false;
        QTest::newRow("no moov") << qint64(200'000) << Pieces{{4, "ftyp"}, {36, "mdat"}}
                                 << QByteArray() << false;
        QTest::newRow("no mdat") << qint64(200'000) << Pieces{{4, "ftyp"}, {150'000, "moov"}}
                                 << QByteArray() << false;
        // moov sits where the row name puts it, across the scanner's read boundary, and must still
        // be found.
        QTest::newRow("atom across the scanner's read boundary")
            << 2 * mib << video(12 + 1024 * 1024 - 2) << QByteArray() << true;
        // Below 8 MiB the whole file is scanned and moov at 4 MiB is found; at exactly 8 MiB only
        // the first and last 2 MiB are read, so the same moov is missed.
        QTest::newRow("under 8 MiB the middle is scanned")
            << 8 * mib - 1 << video(4 * mib) << QByteArray() << true;
        QTest::newRow("from 8 MiB only the first and last 2 MiB")
            << 8 * mib << video(4 * mib) << QByteArray() << false;
        // A sparse 1 GiB file passes with moov in the first 2 MiB and mdat in the last.
        QTest::newRow("large: moov in the head, mdat in the tail")
            << 1024 * mib << video(mib, 1023 * mib) << QByteArray() << true;
        // With expected_bytes of 50,000,000 in the .meta, a file 4096 bytes short still passes and
        // one a byte shorter fails.
        QTest::newRow("meta 50,000,000 and 49,995,904 bytes")
            << qint64(49'995'904) << video(49'995'000) << QByteArray(R"({"expected_bytes":5e7})")
            << true;
        QTest::newRow("meta 50,000,000 and 49,995,903 bytes")
            << qint64(49'995'903) << video(49'995'000) << QByteArray(R"({"expected_bytes":5e7})")
            << false;
        // A .meta that cannot be parsed imposes no size check.
        QTest::newRow("unreadable meta passes")
            << qint64(200'000) << video(150'000) << QByteArray("{oops") << true;
    }

    void isValidMp4()
    {
        QFETCH(qint64, size);
        QFETCH(Pieces, pieces);
        QFETCH(QByteArray, meta);
        QFETCH(bool, valid);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("v.mp4"));
        writeLaidOut(file, size, pieces);
        if (!meta.isEmpty()) {
            QFile metaFile(file + ".meta");
            QVERIFY(metaFile.open(QIODevice::WriteOnly));
            metaFile.write(meta);
        }
        QCOMPARE(LessonVideoCache::isValidMp4(file), valid);
        // A file that does not exist is never valid.
        QVERIFY(!LessonVideoCache::isValidMp4(folder.filePath(QStringLiteral("absent.mp4"))));
    }

    void realVideoMadeWithFfmpeg()
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed");
        const QString source = m_shared.filePath(QStringLiteral("real.mp4"));
        // Noise keeps the picture from compressing below the cache's minimum size.
        QProcess encoder;
        // Two seconds of a 320x240 test pattern with noise and a 440 Hz tone, encoded as H.264 and
        // AAC.
        encoder.start(ffmpeg,
                      {"-v",
                       "error",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       "testsrc=duration=2:size=320x240:rate=25,noise=alls=30:allf=t",
                       "-f",
                       "lavfi",
                       "-i",
                       "sine=frequency=440:duration=2",
                       "-c:v",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-pix_fmt",
                       "yuv420p",
                       "-c:a",
                       "aac",
                       "-shortest",
                       source});
        // The encoder gets up to a minute before the test gives up.
        QVERIFY(encoder.waitForFinished(60'000));
        QCOMPARE(encoder.exitCode(), 0);
        m_fixture->cdn().serveFile(target, source);

        const QString file = awaitTask(LessonVideoCache::obtain(key, m_fixture->urlOf(target)));
        // The real file passes validation and is stored byte for byte.
        QCOMPARE(VideoCacheFixture::contents(file), VideoCacheFixture::contents(source));

        // Its first half has no moov: an interrupted download of it is never taken for a video.
        QFile half(file + ".half.mp4");
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write(VideoCacheFixture::contents(source).left(QFileInfo(source).size() / 2));
        half.close();
        QVERIFY(!LessonVideoCache::isValidMp4(half.fileName()));
    }

    void downloadAllGoesOnUntilTheFirstFailure()
    {
        const QList<LessonVideoItem> items{
            {"teen__a.mp4", m_fixture->urlOf("/teen/a.mp4")},
            {"teen__b.mp4", m_fixture->urlOf("/teen/b.mp4")},
            {"teen__c.mp4", m_fixture->urlOf("/teen/c.mp4")},
        };
        m_fixture->serve("/teen/a.mp4", 200'000);
        m_fixture->serve("/teen/b.mp4", 300'000);
        m_fixture->serve("/teen/c.mp4", 250'000);
        // The HEAD for c still answers with its size; only its GET fails with 404.
        m_fixture->cdn().on("GET", "/teen/c.mp4", status(404));
        // The first item is cached before downloadAll and the request log is cleared, so only the
        // other two items count.
        awaitTask(LessonVideoCache::obtain(items.at(0).cacheKey, items.at(0).streamUrl));
        m_fixture->cdn().clearRequests();

        struct Report
        {
            int index;
            int count;
            double fraction;
        };
        QList<Report> reports;
        const auto record = [&reports](int index, int count, double fraction) {
            reports.append({index, count, fraction});
        };
        // downloadAll stops at c's 404, with b already cached.
        const auto failure = cacheFailureOf(LessonVideoCache::downloadAll(items, record));
        QVERIFY(failure);
        QCOMPARE(failure->message(), refusedWith(404));
        QVERIFY(LessonVideoCache::isCached("teen__b.mp4"));
        QVERIFY(!LessonVideoCache::isCached("teen__c.mp4"));

        // The missing files' sizes are asked first, to try the disk before anything is fetched.
        const QList<FakeRequest> requests = m_fixture->cdn().requests();
        QCOMPARE(requests.value(0).target, QStringLiteral("/teen/b.mp4"));
        QCOMPARE(requests.value(1).target, QStringLiteral("/teen/c.mp4"));
        QCOMPARE(requests.value(1).method, QByteArray("HEAD"));
        // No .space_probe file is left behind in the cache folder.
        QVERIFY(!QFile::exists(CacheFolder::path() + "/.space_probe"));

        QVERIFY(!reports.isEmpty());
        // count is 2 because only the two uncached items are reported, index 0 for b and 1 for c;
        // b's last report, just before c's first, is 1.0.
        for (const Report &report : std::as_const(reports))
            QCOMPARE(report.count, 2);
        const auto firstOfSecond = std::find_if(reports.cbegin(), reports.cend(),
                                                [](const Report &r) { return r.index == 1; });
        QVERIFY(firstOfSecond != reports.cbegin());
        QCOMPARE(std::prev(firstOfSecond)->fraction, 1.0);

        m_fixture->serve("/teen/c.mp4", 250'000);
        m_fixture->cdn().clearRequests();
        // Once c is served again, a second run fetches only c and leaves all three cached.
        awaitTask(LessonVideoCache::downloadAll(items, record));
        QCOMPARE(LessonVideoCache::cachedCount({"teen__a.mp4", "teen__b.mp4", "teen__c.mp4"}), 3);
        for (const FakeRequest &request : m_fixture->cdn().requests())
            QCOMPARE(request.target, QStringLiteral("/teen/c.mp4"));
    }

    void sizesFromTheServer()
    {
        m_fixture->serve("/teen/a.mp4", 200'000);
        m_fixture->serve("/teen/b.mp4", 300'000);
        m_fixture->cdn().on("HEAD", "/teen/c.mp4", status(404));
        awaitTask(LessonVideoCache::obtain("teen__a.mp4", m_fixture->urlOf("/teen/a.mp4")));

        // fetchRemoteSize reads the size from a HEAD request and gives nullopt for a 404.
        QCOMPARE(awaitTask(LessonVideoCache::fetchRemoteSize(m_fixture->urlOf("/teen/b.mp4"))),
                 std::optional<qint64>(300'000));
        QCOMPARE(awaitTask(LessonVideoCache::fetchRemoteSize(m_fixture->urlOf("/teen/c.mp4"))),
                 std::nullopt);
        const qint64 estimate = awaitTask(LessonVideoCache::estimateDownloadBytes({
            {"teen__a.mp4", m_fixture->urlOf("/teen/a.mp4")}, // cached: adds nothing
            {"teen__b.mp4", m_fixture->urlOf("/teen/b.mp4")},
            {"teen__c.mp4", m_fixture->urlOf("/teen/c.mp4")}, // no size: adds nothing
        }));
        // Only b counts: a is cached and c has no known size, so the estimate is b's 300,000
        // bytes.
        QCOMPARE(estimate, 300'000);
    }

    void aSecondDownloadOfAKeyWaitsForTheFirst()
    {
        FakeAnswer slow = FakeAnswer::file(m_source);
        // The 300 ms delay keeps the first download running while the other two requests arrive.
        slow.delayMs = 300;
        m_fixture->cdn().on("HEAD", target, FakeAnswer::file(m_source));
        m_fixture->cdn().on("GET", target, slow);

        LessonVideoCache::cacheInBackground(key, m_fixture->urlOf(target));
        LessonVideoCache::cacheInBackground(key, m_fixture->urlOf(target));
        QList<double> progress;
        // obtain with true as its third argument, the player's forced download, joins the running
        // one and still ends with the whole file and progress at 1.0.
        const QString file = awaitTask(
            LessonVideoCache::obtain(key, m_fixture->urlOf(target), true,
                                     [&](double fraction) { progress.append(fraction); }));

        // One writer for the .part file: the player's forced download took the background's file.
        QCOMPARE(m_fixture->downloadsOf(target).size(), 1);
        QCOMPARE(VideoCacheFixture::contents(file), VideoCacheFixture::contents(m_source));
        QCOMPARE(progress.last(), 1.0);
    }

    // The player clears a key whose picture it cannot show while a background download of that
    // key may be running: the download keeps its .part file and still ends with the whole video.
    void clearingAKeyLeavesTheRunningDownloadItsPartFile()
    {
        m_fixture->setSilenceLimit(1s);
        FakeAnswer stalled = cutAfter(m_source, 400'000);
        stalled.stallInsteadOfCut = true;
        m_fixture->cdn().on("HEAD", target, FakeAnswer::file(m_source));
        m_fixture->cdn().onSequence("GET", target, {stalled, FakeAnswer::file(m_source)});
        const QString part = m_fixture->cachedPath(key) + ".part";

        LessonVideoCache::cacheInBackground(key, m_fixture->urlOf(target));
        // Waits until the stalled transfer has written exactly 400,000 bytes to the .part file.
        QTRY_COMPARE(QFileInfo(part).size(), 400'000);
        LessonVideoCache::clearKeys({key});
        QVERIFY(QFile::exists(part));

        // Up to ten seconds, for the one-second stall limit, the retry pause and the rest of the
        // file.
        QTRY_VERIFY_WITH_TIMEOUT(LessonVideoCache::isCached(key), 10000);
        QCOMPARE(VideoCacheFixture::contents(m_fixture->cachedPath(key)),
                 VideoCacheFixture::contents(m_source));
        QCOMPARE(m_fixture->downloadsOf(target).value(1).header("range"), "bytes=400000-");
    }

    void listsCountsAndDeletes()
    {
        const QDir folder(LessonVideoCache::cacheDirectory());
        const auto video = [&folder](const QString &name, qint64 size) {
            QVERIFY(FakeVideo::write(folder.filePath(name), size));
        };
        video("teen__a.mp4", 200'000);
        // Only teen__a gets a .meta; clearKeys removes it too, as the listing after the clear
        // shows.
        CacheFolder::writeExpectedBytes(folder.filePath("teen__a.mp4"), 200'000);
        video("parent__b.mp4", 150'000);
        video("old.MP4", 120'000);
        video("teen__c.mp4", 50'000); // too small to be a video
        video("teen__d.mp4.part", 200'000);
        video("notes.txt", 200'000);
        QVERIFY(folder.mkdir("sub.mp4"));

        // Listed, in sorted order, are the valid videos ending in .mp4 in any case; skipped are
        // the 50,000-byte file, the .part, the text file and the folder named sub.mp4.
        QCOMPARE(LessonVideoCache::listCachedKeys(),
                 QStringList({"old.MP4", "parent__b.mp4", "teen__a.mp4"}));
        const LessonVideoStorageInfo all = LessonVideoCache::storageInfo();
        // 470,000 = 200,000 + 150,000 + 120,000.
        QCOMPARE(all.totalBytes, 470'000);
        QCOMPARE(all.fileCount, 3);
        // A blank key is ignored, an address counts by its last path segment and the too-small
        // teen__c counts for nothing: 200,000 + 150,000 = 350,000 over two files.
        const LessonVideoStorageInfo some = LessonVideoCache::storageInfo(
            QStringList{"teen__a.mp4", " ", "https://cdn.example/x/parent__b.mp4", "teen__c.mp4"});
        QCOMPARE(some.totalBytes, 350'000);
        QCOMPARE(some.fileCount, 2);
        QCOMPARE(LessonVideoCache::cachedCount({"teen__a.mp4", "teen__c.mp4", "parent__b.mp4"}), 2);
        QCOMPARE(LessonVideoCache::localFile("teen__a.mp4"), folder.filePath("teen__a.mp4"));

        // Removes teen__a with its .meta, and the .part of teen__d; the key with parent steps
        // removes nothing, and the unlisted teen__c stays.
        LessonVideoCache::clearKeys({"teen__a.mp4", "teen__d.mp4", "../../notes.txt"});
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
                 QStringList({"notes.txt", "old.MP4", "parent__b.mp4", "teen__c.mp4"}));

        // clearAll keeps the folder itself but empties it, hidden entries included.
        LessonVideoCache::clearAll();
        QVERIFY(folder.exists());
        QVERIFY(folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void revealCachedFile()
    {
        QStringList shown;
        bool started = true;
        // Records each request to show a path and answers with `started`, which the last call
        // turns false.
        FileManager::setStandIn([&](const QString &path, bool selectFile) {
            shown.append((selectFile ? "file " : "folder ") + path);
            return started;
        });
        // Before cacheDirectory has been called, nothing is shown and the call returns false.
        QVERIFY(!awaitTask(LessonVideoCache::revealCachedFile(key)));
        QVERIFY(shown.isEmpty());

        const QString folder = LessonVideoCache::cacheDirectory();
        // With the folder but no file, the folder itself is shown; once the file exists it is
        // shown selected; when the file manager does not start, the call returns false although
        // the request was made.
        QVERIFY(awaitTask(LessonVideoCache::revealCachedFile(key)));
        QVERIFY(FakeVideo::write(folder + '/' + key, 200'000));
        QVERIFY(awaitTask(LessonVideoCache::revealCachedFile(key)));
        started = false;
        QVERIFY(!awaitTask(LessonVideoCache::revealCachedFile(key)));
        QCOMPARE(shown,
                 QStringList({"folder " + folder, "file " + folder + '/' + key,
                              "file " + folder + '/' + key}));
    }

    void noSpaceErrors()
    {
        // Out-of-space errors are recognised from the cache's own flags and from message texts in
        // English or Russian, also inside an exception_ptr; a transport error and an empty
        // exception_ptr are not.
        QVERIFY(LessonVideoCache::isNoSpaceError(LessonVideoCacheException::noSpace()));
        QVERIFY(!LessonVideoCache::isNoSpaceError(LessonVideoCacheException::damaged()));
        QVERIFY(LessonVideoCache::isNoSpaceError(CacheFileError("Не удалось записать", true)));
        QVERIFY(!LessonVideoCache::isNoSpaceError(CacheFileError("Не удалось записать", false)));
        QVERIFY(LessonVideoCache::isNoSpaceError(std::runtime_error("Disk full")));
        QVERIFY(
            LessonVideoCache::isNoSpaceError(std::runtime_error("Недостаточно места на диске")));
        QVERIFY(LessonVideoCache::isNoSpaceError(
            std::make_exception_ptr(std::runtime_error("There is not enough space on the disk."))));
        QVERIFY(!LessonVideoCache::isNoSpaceError(
            TransportError(TransportError::Kind::Connection, "Connection refused")));
        QVERIFY(!LessonVideoCache::isNoSpaceError(std::exception_ptr()));

        // A device that is always full: the system's own wording of the failed write is enough.
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full on this system");
        QCOMPARE(full.write(QByteArray(4096, 'x')), -1);
        QVERIFY(LessonVideoCache::isNoSpaceError(
            CacheFileError::of(full, QStringLiteral("записать"), 4096)));
    }

    void formatBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Below 1024 bytes the count is in whole bytes, then KB and MB with one decimal and GB
        // with two, so one byte short of 1 GiB still shows in MB, as 1024.0.
        QTest::newRow("0") << qint64(0) << "0 Б";
        QTest::newRow("1023") << qint64(1023) << "1023 Б";
        QTest::newRow("1024") << qint64(1024) << "1.0 КБ";
        QTest::newRow("1536") << qint64(1536) << "1.5 КБ";
        QTest::newRow("1,048,576") << qint64(1'048'576) << "1.0 МБ";
        QTest::newRow("1,073,741,823") << qint64(1'073'741'823) << "1024.0 МБ";
        QTest::newRow("1,073,741,824") << qint64(1'073'741'824) << "1.00 ГБ";
        QTest::newRow("5.5 GiB") << qint64(5'905'580'032) << "5.50 ГБ";
    }

    void formatBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(LessonVideoCache::formatBytes(bytes), text);
    }
};

QTEST_GUILESS_MAIN(LessonVideoCacheTest)
#include "tst_lessonvideocache.moc"
