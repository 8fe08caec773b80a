#include "TestWarnings.h"
#include "VideoCacheFixture.h"
#include "net/TransportError.h"
#include "services/LessonVideoCache.h"
#include "utils/AwaitTask.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr qint64 videoBytes = 20 * 1024 * 1024;
constexpr int cuts = 20;
// Five cuts of at most this much stay short of the whole file, so every download of the cut
// series fails and the one after it starts afresh.
constexpr qint64 longestCut = videoBytes / 5 - 1;
const QString key = QStringLiteral("teen__long.mp4");
const QString target = QStringLiteral("/teen/long.mp4");

} // namespace

// A download cut at random points again and again ends with the very bytes of the source, and
// nothing of a failed download is ever taken for a video.
class VideoCacheReliabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestWarnings::failOnAny(); }
    void cleanup() { TestWarnings::failOnAny(); }

    void cutsAtRandomPointsEndInTheSourceFile()
    {
        VideoCacheFixture fixture;
        const QString source = fixture.makeSource(QStringLiteral("long.mp4"), videoBytes);
        // A fixed seed: a failure can be run again exactly.
        QRandomGenerator random(20'240'611);
        QList<FakeAnswer> answers;
        QList<qint64> cutSizes;
        for (int i = 0; i < cuts; ++i) {
            cutSizes.append(random.bounded(qint64(1), longestCut));
            FakeAnswer cut = FakeAnswer::file(source);
            cut.sendAtMost = cutSizes.last();
            answers.append(cut);
        }
        answers.append(FakeAnswer::file(source));
        fixture.cdn().on("HEAD", target, FakeAnswer::file(source));
        fixture.cdn().onSequence("GET", target, answers);

        // Each attempt must ask for the rest after exactly the bytes on disk when it starts.
        const QString file = fixture.cachedPath(key);
        QStringList rangeMismatches;
        int downloads = 0;
        fixture.cdn().setArrivalObserver([&](const FakeRequest &request) {
            if (request.method != "GET" || request.repeatsCutRequest)
                return;
            ++downloads;
            const qint64 onDisk = QFileInfo(file + ".part").size();
            const QByteArray expected
                = onDisk > 0 ? "bytes=" + QByteArray::number(onDisk) + '-' : QByteArray();
            if (request.header("range") != expected)
                rangeMismatches.append(QString::fromLatin1(request.header("range") + " after "
                                                           + QByteArray::number(onDisk)));
        });
        int failedDownloads = 0;
        while (true) {
            bool failed = false;
            try {
                awaitTask(LessonVideoCache::obtain(key, fixture.urlOf(target)));
            } catch (const LessonVideoCacheException &) {
                failed = true;
            } catch (const TransportError &) {
                failed = true;
            }
            if (!failed)
                break;
            ++failedDownloads;
            QVERIFY(failedDownloads <= cuts);
            QVERIFY(!QFile::exists(file + ".part"));
            QVERIFY(!LessonVideoCache::isCached(key));
        }
        QCOMPARE(failedDownloads, cuts / 5);
        QCOMPARE(VideoCacheFixture::contents(file), VideoCacheFixture::contents(source));
        QVERIFY(!QFile::exists(file + ".part"));
        QVERIFY(LessonVideoCache::isCached(key));

        QCOMPARE(downloads, cuts + 1);
        QCOMPARE(rangeMismatches, QStringList());
    }
};

QTEST_GUILESS_MAIN(VideoCacheReliabilityTest)
#include "tst_videocachereliability.moc"
