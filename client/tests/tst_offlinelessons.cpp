/*
 * Tests the offline lessons screen model against a fake backend: which downloaded lessons it lists
 * and in what order, what route opening one pushes, how closing the player flushes the offline
 * progress queue and what message follows, and where the internet check leads. Each test starts
 * with a fresh BackendFixture and a signed-in teen. A lesson is made available by storing its
 * catalogue record in OfflineLessonCatalog and writing a video file under its cache key into
 * LessonVideoCache's directory, since records without a file are not listed. Going offline points
 * ConnectivityService at a closed port; going back online points it at the fake backend's port.
 */
#include "BackendFixture.h"
#include "FakeVideo.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/Routes.h"
#include "config/CdnConfig.h"
#include "screens/education/OfflineLessonsScreenModel.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "services/LessonVideoCache.h"
#include "services/OfflineLessonCatalog.h"
#include "services/OfflineProgressQueue.h"
#include "utils/AwaitTask.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

// The default lesson id 3 matches the progress route the tests answer for. stream_url is stored
// ready-made, while video_stream_url is null.
QJsonObject catalogueRecord(const QString &key, const QString &lessonTitle,
                            const QString &courseTitle, qint64 lessonId = 3)
{
    return {{"cache_key", key},
            {"lesson_id", lessonId},
            {"lesson_title", lessonTitle},
            {"course_title", courseTitle},
            {"course_id", 1},
            {"video_url", "lesson.mp4"},
            {"video_stream_url", QJsonValue::Null},
            {"target_role", "teen"},
            {"stream_url", "https://cdn.example/teen/lesson.mp4"}};
}

// Writes a 200,000-byte file named after the cache key, which is what makes the lesson count as
// present.
void putVideo(const QString &key)
{
    QVERIFY(FakeVideo::write(QDir(LessonVideoCache::cacheDirectory()).filePath(key), 200'000));
}

// Joins course and lesson title so a whole listing can be compared in one QCOMPARE.
QStringList titlesOf(const QList<OfflineLessonRecord> &lessons)
{
    QStringList titles;
    for (const OfflineLessonRecord &lesson : lessons)
        titles.append(lesson.courseTitle + " / " + lesson.lessonTitle);
    return titles;
}

// Collects the first argument of each emission, which is the message text.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.first().toString());
    return texts;
}

} // namespace

class OfflineLessonsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    // Points into m_installation and is valid only until it is reset in cleanup.
    FakeBackend *m_backend = nullptr; // m_installation's

    void goOffline()
    {
        // Connectivity checks against a closed port fail, so the app sees itself as offline.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});
    }

    // The screen shown over the main shell, as the profile tile opens it.
    std::unique_ptr<OfflineLessonsScreenModel> openScreen()
    {
        // Clearing first leaves the main shell as the only route, so the screen's route sits at
        // depth 2 and its id is the one the model watches.
        auto *navigator = Navigator::instance();
        navigator->clearAndShow(Routes::mainShell);
        auto screen = std::make_unique<OfflineLessonsScreenModel>();
        screen->setRouteId(navigator->push(Routes::offlineLessons));
        // Loading finishes synchronously here; tests read lessons() straight after, without
        // waiting.
        screen->load();
        return screen;
    }

private Q_SLOTS:
    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
        AuthService::setCurrentUser(QJsonObject{{"id", 7}, {"role", "teen"}}, false);
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
    }

    // Titles compare by code units, so theme 10 comes before theme 2; a lesson whose file is
    // gone is left out until it is downloaded again.
    void listsWhatIsOnThisMachine()
    {
        // Expected order: "Тема 10" sorts before "Тема 2" by code units, and within a course
        // lessons sort by title. The record with an empty lesson title is listed as "Урок", and
        // the gone record has no file, so it is omitted.
        OfflineLessonCatalog::upsertMany({catalogueRecord("teen__a.mp4", "Урок 1", "Тема 2"),
                                          catalogueRecord("teen__b.mp4", "Урок 2", "Тема 10"),
                                          catalogueRecord("teen__c.mp4", "", "Тема 10"),
                                          catalogueRecord("teen__gone.mp4", "Урок 4", "Тема 1")});
        putVideo("teen__a.mp4");
        putVideo("teen__b.mp4");
        putVideo("teen__c.mp4");
        auto screen = openScreen();
        QVERIFY(!screen->loading());
        QCOMPARE(titlesOf(screen->lessons()),
                 QStringList({"Тема 10 / Урок", "Тема 10 / Урок 2", "Тема 2 / Урок 1"}));

        // Once its file exists and the screen reloads, "Тема 1" sorts first.
        putVideo("teen__gone.mp4");
        screen->load();
        QCOMPARE(screen->lessons().first().lessonTitle, QStringLiteral("Урок 4"));
    }

    void showsNothingWithoutDownloads()
    {
        OfflineLessonCatalog::upsertMany({catalogueRecord("teen__a.mp4", "Урок 1", "Тема 1")});
        auto screen = openScreen();
        QVERIFY(!screen->loading());
        QVERIFY(screen->lessons().isEmpty());
    }

    void openingPlaysTheLessonInThePlayer_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QVariantMap>("player"); // empty: nothing opens

        QTest::newRow("stored stream address")
            << catalogueRecord("teen__a.mp4", "Урок 1", "Тема")
            << QVariantMap{{"title", "Урок 1"},
                           {"lessonId", 3},
                           {"cacheKey", "teen__a.mp4"},
                           {"streamUrl", "https://cdn.example/teen/lesson.mp4"},
                           {"trackProgress", true}};
        // With no stored stream address the player gets one built from the base URL, the target
        // role and video_url. Lesson id 0 turns progress tracking off, and the empty title becomes
        // "Урок".
        QJsonObject older = catalogueRecord("parent__a.mp4", "", "Тема", 0);
        older.remove("stream_url");
        older["target_role"] = "parent";
        QTest::newRow("address from the video fields, lesson unknown")
            << older
            << QVariantMap{{"title", "Урок"},
                           {"lessonId", 0},
                           {"cacheKey", "parent__a.mp4"},
                           {"streamUrl", "https://cdn.example/parent/lesson.mp4"},
                           {"trackProgress", false}};
    }

    void openingPlaysTheLessonInThePlayer()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QVariantMap, player);
        // The base URL is needed by the second row, which has no stored address.
        QVERIFY(CdnConfig::setBaseUrl(QStringLiteral("https://cdn.example")));
        OfflineLessonCatalog::upsertMany({record});
        putVideo(record["cache_key"].toString());
        auto screen = openScreen();
        QCOMPARE(screen->lessons().size(), 1);

        screen->openLesson(0);
        const Navigator::Route shown = Navigator::instance()->stack().last();
        QCOMPARE(shown.name, Routes::offlineLessonPlayer);
        // The key sets must match exactly; values are compared as strings, so 3 and "3" both pass.
        QCOMPARE(shown.properties.keys(), player.keys());
        for (auto it = player.cbegin(); it != player.cend(); ++it)
            QCOMPARE(shown.properties.value(it.key()).toString(), it.value().toString());
    }

    // Closing the player sends what it queued; "synchronised" is said only when it is true.
    void closingThePlayerSendsItsProgress_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status"); // of the progress post; 0: nothing queued
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("leftQueued");

        const QString waiting = OfflineLessonsScreenModel::waitingText;
        QTest::newRow("sent") << true << 200 << QStringList{"Прогресс синхронизирован"} << 0;
        QTest::newRow("server failing") << true << 503 << QStringList{waiting} << 1;
        QTest::newRow("offline") << false << 200 << QStringList{waiting} << 1;
        QTest::newRow("refused for good, nothing sent") << true << 404 << QStringList{} << 0;
        QTest::newRow("nothing queued") << true << 0 << QStringList{} << 0;
    }

    void closingThePlayerSendsItsProgress()
    {
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QStringList, messages);
        QFETCH(int, leftQueued);
        OfflineLessonCatalog::upsertMany({catalogueRecord("teen__a.mp4", "Урок 1", "Тема")});
        putVideo("teen__a.mp4");
        auto screen = openScreen();
        screen->openLesson(0);
        // A queued position for lesson 3 is set up only when the row has a status, and the fake
        // backend answers its post with that status.
        if (status != 0) {
            awaitTask(OfflineProgressQueue::enqueue(3, QJsonObject{{"position_sec", 42}}));
            m_backend->on("POST", "/api/lessons/3/video-progress",
                          FakeAnswer::json(status, QJsonObject{}));
        }
        if (!online)
            goOffline();
        QSignalSpy shown(Navigator::instance(), &Navigator::messageRequested);

        // Popping the player route is what starts sending the queue.
        QVERIFY(Navigator::instance()->pop());
        QTRY_COMPARE(messagesOf(shown), messages);
        QTest::qWait(200); // no second message follows
        QCOMPARE(messagesOf(shown), messages);
        // A 503 or an offline machine keeps the entry queued, while 404 drops it without any
        // message.
        QCOMPARE(OfflineProgressQueue::pendingCount(), leftQueued);
    }

    void wifiButtonLeadsHomeOrToOfflineMode()
    {
        auto screen = openScreen();
        goOffline();
        // Offline, the check opens offline mode with the downloads section switched off.
        awaitTask(screen->runCheckInternet());
        QCOMPARE(Navigator::instance()->currentRoute(), Routes::offlineMode);
        QCOMPARE(Navigator::instance()->stack().last().properties.value("showDownloads"),
                 QVariant(false));

        QVERIFY(Navigator::instance()->pop());
        // Queues progress so the online check has something to send.
        awaitTask(OfflineProgressQueue::enqueue(3, QJsonObject{{"position_sec", 42}}));
        m_backend->on("POST", "/api/lessons/3/video-progress", FakeAnswer::json(200, {}));
        ConnectivityService::setTargets({{QStringLiteral("127.0.0.1"), m_backend->port()}});
        // Online, the check flushes the queue and resets navigation to the onboarding route as the
        // only entry.
        awaitTask(screen->runCheckInternet());
        QCOMPARE(OfflineProgressQueue::pendingCount(), 0);
        QCOMPARE(Navigator::instance()->depth(), 1);
        QCOMPARE(Navigator::instance()->currentRoute(), Routes::mascotOnboarding);
    }
};

QTEST_MAIN(OfflineLessonsTest)
#include "tst_offlinelessons.moc"
