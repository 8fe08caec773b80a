/*
 * Drives the lesson video player model against a local fake server, a scripted fake media backend
 * and a video cache folder. Each test opens a player through openPlayer, which sets lesson 7, a
 * cache key and a stream address before start, then waits in waitForOutcome until it plays or
 * reports an error. init shortens the controller factory's retry and size-poll timings and pushes
 * background caching a day away, so only a test that shortens the delay caches in the background.
 * cleanup resets the factory and the external opener. The tests cover the fallback from a failing
 * stream to a download, offline playback from the cache, progress reporting and queuing, the
 * browser hand-off and the watched-confirmation dialog.
 */
#include "FakeMedia.h"
#include "TestWarnings.h"
#include "VideoCacheFixture.h"
#include "app/Navigator.h"
#include "services/ConnectivityService.h"
#include "services/LessonVideoCache.h"
#include "services/OfflineProgressQueue.h"
#include "services/player/LessonVideoControllerFactory.h"
#include "storage/AppSettings.h"
#include "utils/ExternalHandlers.h"
#include "widgets/player/LessonVideoPlayerModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Size of every video this file serves or puts in the cache.
constexpr qint64 videoBytes = 300'000;
// The key and the stream path share audience and file name;
// offlineCachedFilePlaysOnlyForItsAudience shows that a file cached under this key plays offline
// only when the stream path is under the same audience.
const QString teenKey = QStringLiteral("teen__lesson.mp4");
const QString teenTarget = QStringLiteral("/teen/lesson.mp4");
// Lesson 7 matches the id openPlayer sets, so the player's progress reports go to this path.
const QString progressPath = QStringLiteral("/api/lessons/7/video-progress");

} // namespace

class LessonPlayerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VideoCacheFixture> m_fixture;
    std::unique_ptr<FakeMedia> m_media;
    std::unique_ptr<LessonVideoPlayerModel> m_player;

    void goOffline()
    {
        // Points the connectivity checks at a closed loopback port, so every check fails and the
        // player behaves as offline.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});
    }

    // A valid video cached under `key`, as an earlier download would have left it.
    void cache(const QString &key)
    {
        const QString source = m_fixture->makeSource(QStringLiteral("cached.mp4"), videoBytes);
        // Called before the copy for its effect on the cache folder that cachedPath points into;
        // its result is unused.
        LessonVideoCache::cacheDirectory();
        QVERIFY(QFile::copy(source, m_fixture->cachedPath(key)));
        QVERIFY(LessonVideoCache::isCached(key));
    }

    LessonVideoPlayerModel &openPlayer(const QString &key, const QString &streamUrl,
                                       bool trackProgress = true)
    {
        // Replaces any earlier player; every setting is applied before start, so the first attempt
        // already uses them.
        m_player = std::make_unique<LessonVideoPlayerModel>();
        m_player->setLessonId(7);
        m_player->setCacheKey(key);
        m_player->setStreamUrl(streamUrl);
        m_player->setTrackProgress(trackProgress);
        m_player->start();
        return *m_player;
    }

    // Waits until the player plays or explains why it cannot.
    void waitForOutcome()
    {
        // The 15-second limit leaves room for stream retries and a whole download before either
        // state appears.
        QTRY_VERIFY_WITH_TIMEOUT(m_player->playing() || m_player->hasError(), 15000);
    }

private Q_SLOTS:
    void init()
    {
        TestWarnings::failOnAny();
        m_fixture = std::make_unique<VideoCacheFixture>();
        m_media = std::make_unique<FakeMedia>();
        LessonVideoControllerFactory::Timing timing;
        // Short retry pauses and size polls keep the fallback tests quick; the day-long caching
        // delay keeps background downloads out of every test that does not shorten it.
        timing.streamRetryPause = 10ms;
        timing.sizePolls = 3;
        timing.sizePollInterval = 10ms;
        timing.backgroundCachingDelay = 24h;
        LessonVideoControllerFactory::setTiming(timing);
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_player.reset();
        m_media.reset();
        // Restores the factory, whose timings init and some tests changed.
        LessonVideoControllerFactory::reset();
        // Drops the recording opener set by browserGetsOnlySafeAddresses, whose lambda refers to a
        // list local to that test.
        ExternalHandlers::setOpener({});
        m_fixture.reset();
    }

    void streamThatFailsTwiceIsDownloadedAndPlaysFromTheFile()
    {
        m_fixture->serve(teenTarget, videoBytes);
        // Going by the scripts in this file, the first behaviour is for streams and the second for
        // the cached file: every stream open fails and the downloaded file plays.
        m_media->script(FakePlayback::fails, FakePlayback::plays);
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        QList<int> percents;
        // Collects the percent seen on each change while a download runs, so the test can check
        // that the last value is 100.
        connect(&player, &LessonVideoPlayerModel::changed, this, [&] {
            if (player.downloading())
                percents.append(player.downloadPercent());
        });
        waitForOutcome();

        QVERIFY(player.ready());
        // Twice before the download, once more after it, then the file.
        QCOMPARE(m_media->streamsOpened(), 3);
        QCOMPARE(m_media->opened().constLast(),
                 QUrl::fromLocalFile(m_fixture->cachedPath(teenKey)));
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.constLast(), 100);
        // Playing from the cached file hides the cloud icon that streaming shows.
        QVERIFY(player.playingFromCache());
        QVERIFY(!player.showCloudIcon());
        QVERIFY(LessonVideoCache::isCached(teenKey));
    }

    void streamThatPlaysIsCachedInTheBackground()
    {
        m_fixture->serve(teenTarget, videoBytes);
        // Copies the timings init set and changes only the caching delay, so the background
        // download starts as soon as the stream plays.
        LessonVideoControllerFactory::Timing timing = LessonVideoControllerFactory::timing();
        timing.backgroundCachingDelay = 0ms;
        LessonVideoControllerFactory::setTiming(timing);
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        waitForOutcome();

        QVERIFY(player.ready());
        // Only the stream was opened; the QTRY below then waits for the background download to
        // finish caching it.
        QCOMPARE(m_media->opened(), QList<QUrl>{QUrl(m_fixture->urlOf(teenTarget))});
        QVERIFY(player.showCloudIcon());
        QTRY_VERIFY(LessonVideoCache::isCached(teenKey));
    }

    void offlineCachedFilePlaysOnlyForItsAudience_data()
    {
        QTest::addColumn<QString>("streamTarget");
        QTest::addColumn<bool>("plays");
        QTest::newRow("same audience") << teenTarget << true;
        QTest::newRow("other audience") << QStringLiteral("/parent/lesson.mp4") << false;
    }

    void offlineCachedFilePlaysOnlyForItsAudience()
    {
        QFETCH(QString, streamTarget);
        QFETCH(bool, plays);
        cache(teenKey);
        goOffline();
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(streamTarget));
        waitForOutcome();

        QCOMPARE(player.ready(), plays);
        // Offline, no stream is tried in either row; with another audience the player opens
        // neither the stream nor the cached file and reports the no-connection message.
        QCOMPARE(m_media->streamsOpened(), 0);
        if (plays) {
            QVERIFY(player.playingFromCache());
        } else {
            QCOMPARE(player.errorReason(), QStringLiteral("Нет подключения к интернету"));
            QCOMPARE(m_media->filesOpened(), 0);
        }
    }

    void brokenCachedFileIsDeletedOffline()
    {
        cache(teenKey);
        goOffline();
        // Here the cached file is the one that fails: offline there is nothing else to try, so the
        // error names both causes and the file is deleted.
        m_media->script(FakePlayback::plays, FakePlayback::fails);
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        waitForOutcome();

        QCOMPARE(player.errorReason(),
                 QStringLiteral("Нет интернета и повреждён файл на устройстве"));
        QVERIFY(!QFile::exists(m_fixture->cachedPath(teenKey)));
    }

    void pictureThatNeverComesIsNoPlayableSource()
    {
        goOffline();
        cache(teenKey);
        // A cached file scripted as noPicture ends in an error, and its cache entry is dropped.
        m_media->script(FakePlayback::plays, FakePlayback::noPicture);
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        waitForOutcome();

        QVERIFY(player.hasError());
        QVERIFY(!LessonVideoCache::isCached(teenKey));
    }

    void soundWithoutPictureRetriesOnceSilentlyThenExplains()
    {
        m_fixture->serve(teenTarget, videoBytes);
        m_media->script(FakePlayback::soundOnly, FakePlayback::soundOnly);
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        waitForOutcome();
        QVERIFY(player.ready());

        // The first check of the video track reopens the stream once and shows no error; the
        // second check still finds no picture, reports it and opens nothing more, so the count
        // stays 2.
        player.checkVideoTrack();
        QTRY_COMPARE(m_media->streamsOpened(), 2);
        QTRY_VERIFY(player.playing());
        QVERIFY(!player.hasError());

        player.checkVideoTrack();
        QTRY_VERIFY(player.hasError());
        QCOMPARE(player.errorReason(), QStringLiteral("Плеер Windows не показывает картинку"));
        QCOMPARE(m_media->streamsOpened(), 2);
    }

    void progressIsPostedInWholeSecondsWithTheRate()
    {
        m_fixture->serve(teenTarget, videoBytes);
        m_fixture->cdn().on("POST", progressPath,
                            FakeAnswer::json(200, QJsonObject{{"can_mark_watched", true}}));
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        waitForOutcome();
        QSignalSpy answers(&player, &LessonVideoPlayerModel::progressAnswered);
        // The chosen rate shows up both in the label and on the fake media backend.
        player.setPlaybackRate(2.0);
        QCOMPARE(player.rateLabel(), QStringLiteral("2.0x"));
        QCOMPARE(m_media->last()->rate(), 2.0);
        player.togglePlay(); // paused: still reported
        // Times are in milliseconds and are cut to whole seconds: 59,900 gives position 59 and
        // 95,999 gives duration 95, not 96.
        m_media->last()->setTimes(59'900, 95'999);

        player.postProgress();
        QTRY_COMPARE(answers.size(), 1);
        QJsonObject body = m_fixture->cdn().requestsTo("POST", progressPath).constLast().jsonBody();
        // device_info is removed so that only the four fields below are compared.
        body.remove("device_info");
        QCOMPARE(body,
                 (QJsonObject{{"position_sec", 59},
                              {"duration_sec", 95},
                              {"playing", false},
                              {"playback_rate", 2.0}}));
        // The server's answer reaches progressAnswered as its first argument.
        QCOMPARE(answers.constFirst().constFirst().toJsonObject().value("can_mark_watched"), true);
    }

    void progressThatCannotBePostedIsQueued()
    {
        m_fixture->serve(teenTarget, videoBytes);
        m_fixture->cdn().on("POST", progressPath, FakeAnswer::json(503, QJsonObject()));
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget));
        waitForOutcome();
        QSignalSpy answers(&player, &LessonVideoPlayerModel::progressAnswered);
        m_media->last()->setTimes(12'400, 60'000);

        // The 503 sends the report to the offline queue instead: 12,400 ms becomes 12 s and 60,000
        // ms becomes 60 s, stored as a JSON array in the settings under the queue's key, and
        // progressAnswered is not emitted.
        player.postProgress();
        QTRY_COMPARE(OfflineProgressQueue::pendingCount(), 1);
        const QJsonArray queued
            = QJsonDocument::fromJson(AppSettings::text(OfflineProgressQueue::settingsKey).toUtf8())
                  .array();
        const QJsonObject record = queued.first().toObject();
        QCOMPARE(record.value("lesson_id"), 7);
        QCOMPARE(record.value("position_sec"), 12);
        QCOMPARE(record.value("duration_sec"), 60);
        QCOMPARE(answers.size(), 0);
    }

    void nothingIsReportedWithoutTrackProgress()
    {
        m_fixture->serve(teenTarget, videoBytes);
        LessonVideoPlayerModel &player = openPlayer(teenKey, m_fixture->urlOf(teenTarget), false);
        waitForOutcome();
        // With tracking off, postProgress neither sends nor queues anything.
        player.postProgress();
        QTest::qWait(1500); // the second's timer would have run too
        QVERIFY(m_fixture->cdn().requestsTo("POST", progressPath).isEmpty());
        QCOMPARE(OfflineProgressQueue::pendingCount(), 0);
    }

    void emptyStreamWithoutCachedFileExplainsWithoutTechnicalDetails()
    {
        // An empty stream address with no cached file gives the generic playerCrashed error, and
        // nothing is opened.
        LessonVideoPlayerModel &player = openPlayer(teenKey, QString());
        waitForOutcome();
        QCOMPARE(player.error(), LessonVideoPlaybackError::playerCrashed());
        QCOMPARE(m_media->opened().size(), 0);
    }

    void browserGetsOnlySafeAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("https") << "https://cdn.example.ru/teen/a.mp4?x=1&y=2" << true;
        QTest::newRow("http to this machine") << "http://127.0.0.1:8080/teen/a.mp4" << true;
        QTest::newRow("http elsewhere") << "http://cdn.example.ru/teen/a.mp4" << false;
        QTest::newRow("a command in disguise") << "calc.exe&whoami" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
    }

    void browserGetsOnlySafeAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, handedOver);
        QList<QUrl> opened;
        // The opener is replaced by a recorder that reports success, so nothing is launched from
        // the test.
        ExternalHandlers::setOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        LessonVideoPlayerModel player;
        player.setStreamUrl(address);
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);
        player.openInBrowser();

        // Exactly one message is shown either way, and only a handed-over address gets the message
        // about the video being opened outside.
        QCOMPARE(opened.size(), handedOver ? 1 : 0);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.constFirst().constFirst().toString().startsWith("Видео открыто снаружи"),
                 handedOver);
    }

    void confirmationDialogAnswers_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QString>("message");
        // true confirms and posts; false posts nothing and tells the user to watch the video
        // first; an empty QVariant, a closed dialog, posts nothing and shows no message.
        QTest::newRow("yes") << QVariant(true) << true << QString();
        QTest::newRow("no") << QVariant(false) << false
                            << "Сначала откройте видео в браузере или скачайте файл, досмотрите "
                               "и снова нажмите «Я посмотрел(а) видео».";
        QTest::newRow("closed") << QVariant() << false << QString();
    }

    void confirmationDialogAnswers()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, posted);
        QFETCH(QString, message);
        const QString path = QStringLiteral("/api/lessons/7/mark-watched-external");
        m_fixture->cdn().on("POST", path, FakeAnswer::json(200, QJsonObject{{"xp_earned", 10}}));
        Navigator *navigator = Navigator::instance();
        // Answers each dialog at once with the row's answer. The connection is removed after the
        // wait because Navigator is a single instance and this test object outlives each row, so
        // otherwise later rows would be answered more than once.
        connect(
            navigator, &Navigator::dialogRequested, this,
            [navigator, answer](quint64 dialogId) { navigator->answerDialog(dialogId, answer); });
        QSignalSpy messages(navigator, &Navigator::messageRequested);
        LessonVideoPlayerModel player;
        player.setLessonId(7);
        player.setTrackProgress(true);
        QSignalSpy confirmed(&player, &LessonVideoPlayerModel::externalWatchConfirmed);

        player.showVideoProblemDialog();
        // The fixed wait comes first so that confirming is checked only after the dialog has had
        // time to be requested and answered.
        QTest::qWait(200);
        QTRY_VERIFY(!player.confirming());
        disconnect(navigator, &Navigator::dialogRequested, this, nullptr);

        QCOMPARE(confirmed.size(), posted ? 1 : 0);
        if (posted) {
            const QJsonObject body
                = m_fixture->cdn().requestsTo("POST", path).constFirst().jsonBody();
            // A confirmed watch is posted with source browser, and the server's xp_earned reaches
            // externalWatchConfirmed.
            QCOMPARE(body.value("source"), "browser");
            QCOMPARE(confirmed.constFirst().constFirst().toJsonObject().value("xp_earned"), 10);
        }
        QCOMPARE(messages.isEmpty() ? QString() : messages.constFirst().constFirst().toString(),
                 message);
    }

    void labelsOfRatesAndTimes()
    {
        // 1.0 is labelled 1x, while 0.75 and 1.5 keep their decimals. clockText cuts off the
        // milliseconds, pads minutes to two digits and, from one hour on, adds unpadded hours:
        // 3,661,000 ms gives 1:01:01.
        QCOMPARE(LessonVideoPlayerModel::rateLabelOf(1.0), QStringLiteral("1x"));
        QCOMPARE(LessonVideoPlayerModel::rateLabelOf(0.75), QStringLiteral("0.75x"));
        QCOMPARE(LessonVideoPlayerModel::rateLabelOf(1.5), QStringLiteral("1.5x"));
        QCOMPARE(LessonVideoPlayerModel::rateChoiceLabel(1.0), QStringLiteral("Обычная"));
        QCOMPARE(LessonVideoPlayerModel::clockText(59'999), QStringLiteral("00:59"));
        QCOMPARE(LessonVideoPlayerModel::clockText(3'599'000), QStringLiteral("59:59"));
        QCOMPARE(LessonVideoPlayerModel::clockText(3'661'000), QStringLiteral("1:01:01"));
    }
};

QTEST_MAIN(LessonPlayerTest)
#include "tst_lessonplayer.moc"
