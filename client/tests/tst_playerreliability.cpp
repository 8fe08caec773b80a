#include "FakeMedia.h"
#include "ServerFixture.h"
#include "SwitchableProxy.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "services/OfflineProgressQueue.h"
#include "services/player/LessonVideoControllerFactory.h"
#include "utils/AwaitTask.h"
#include "widgets/player/LessonVideoPlayerModel.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Three reports a round, the last of them while the connection is cut: 150 positions.
constexpr int rounds = 50;
constexpr int reportsPerRound = 3;
constexpr int furthestSecond = rounds * reportsPerRound;
// Long enough that only the very last report reaches the share the server counts as watched.
constexpr int durationSeconds = furthestSecond * 100 / 90;

struct StoredProgress
{
    int furthestSecond = -1;
    QString completedVia;
    int xpEarned = -1;
    int pointsEarned = -1;
    int themeLessonsCompleted = -1;
};

} // namespace

// A lesson watched from the real server through a connection that is cut and restored again and
// again: whatever the player reported arrives in the end, in order of position, and the reward
// comes once.
class PlayerReliabilityTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;

    StoredProgress stored(qint64 lessonId, qint64 courseId) const
    {
        StoredProgress progress;
        const QString connection = QStringLiteral("reliability");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", connection);
            database.setDatabaseName(m_server->databasePath());
            database.setConnectOptions("QSQLITE_OPEN_READONLY");
            if (database.open()) {
                QSqlQuery lesson(database);
                lesson.prepare("SELECT furthest_second, completed_via, xp_earned, points_earned "
                               "FROM lesson_progress WHERE lesson_id = ?");
                lesson.addBindValue(lessonId);
                if (lesson.exec() && lesson.next()) {
                    progress.furthestSecond = lesson.value(0).toInt();
                    progress.completedVia = lesson.value(1).toString();
                    progress.xpEarned = lesson.value(2).toInt();
                    progress.pointsEarned = lesson.value(3).toInt();
                }
                QSqlQuery theme(database);
                theme.prepare("SELECT lessons_completed FROM theme_progress WHERE course_id = ?");
                theme.addBindValue(courseId);
                if (theme.exec() && theme.next())
                    progress.themeLessonsCompleted = theme.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return progress;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerFixture>(QStringList{"--seed", TIVOLA_SEED_DIR});
        QVERIFY(m_server->start());
        QVERIFY(m_server->addUser("teen@reliable.example", "teen", "Аня", "correct horse"));
    }

    void init() { TestWarnings::failOnAny(); }

    void cleanup() { TestWarnings::failOnAny(); }

    void cleanupTestCase()
    {
        LessonVideoControllerFactory::reset();
        m_server.reset();
    }

    void progressSurvivesACuttingConnection()
    {
        SwitchableProxy proxy(m_server->port());
        TestInstallation installation;
        installation.useServer(proxy.baseUrl());
        awaitTask(ApiService::init());
        awaitTask(AuthService::login("teen@reliable.example", "correct horse"));

        // The first theme opens with a lesson without video; done, it opens the video lesson.
        const QJsonObject courses = awaitTask(ApiService::get("/courses"));
        const qint64 courseId
            = courses.value("courses").toArray().first().toObject().value("id").toInteger();
        const QJsonArray lessons
            = awaitTask(ApiService::get(QStringLiteral("/courses/%1/lessons").arg(courseId)))
                  .value("lessons")
                  .toArray();
        const QJsonObject intro = lessons.at(0).toObject();
        const QJsonObject video = lessons.at(1).toObject();
        QVERIFY(!video.value("video_url").toString().isEmpty());
        const qint64 introId = intro.value("id").toInteger();
        const qint64 lessonId = video.value("id").toInteger();
        awaitTask(ApiService::post(QStringLiteral("/lessons/%1/start").arg(introId), {}));
        awaitTask(ApiService::post(QStringLiteral("/lessons/%1/complete").arg(introId), {}));
        awaitTask(ApiService::post(QStringLiteral("/lessons/%1/start").arg(lessonId), {}));

        FakeMedia media;
        LessonVideoControllerFactory::Timing timing;
        timing.backgroundCachingDelay = 24h; // the picture is scripted: nothing to download
        LessonVideoControllerFactory::setTiming(timing);
        LessonVideoPlayerModel player;
        player.setLessonId(lessonId);
        player.setCacheKey("teen__reliable.mp4");
        player.setStreamUrl(proxy.baseUrl().chopped(4) + "/teen/reliable.mp4");
        player.setTrackProgress(true);
        QList<QJsonObject> answers;
        connect(&player, &LessonVideoPlayerModel::progressAnswered, this,
                [&answers](const QJsonObject &answer) { answers.append(answer); });
        player.start();
        QTRY_VERIFY(player.playing());

        // The same cuts on every run, at moments that fall before, during and after requests.
        QRandomGenerator random(13);
        int second = 0;
        const auto report = [&] {
            ++second;
            media.last()->setTimes(second * 1000 + 700, durationSeconds * 1000);
            player.postProgress();
            QTest::qWait(random.bounded(0, 25));
        };
        bool queued = false;
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(proxy.restore());
            queued = queued || OfflineProgressQueue::pendingCount() > 0;
            awaitTask(OfflineProgressQueue::flush());
            for (int sent = 1; sent < reportsPerRound; ++sent)
                report();
            proxy.cut();
            report();
        }
        QCOMPARE(second, furthestSecond);
        QVERIFY(queued); // the cuts did fail reports

        // From here on only the queue can deliver the last report, which completes the lesson.
        player.setTrackProgress(false);
        QVERIFY(proxy.restore());
        // Reports still failing after the cut are queued before the last flush.
        QTest::qWait(500);
        for (int flush = 0; flush < 10 && OfflineProgressQueue::pendingCount() > 0; ++flush)
            awaitTask(OfflineProgressQueue::flush());
        QCOMPARE(OfflineProgressQueue::pendingCount(), 0);

        const StoredProgress progress = stored(lessonId, courseId);
        QCOMPARE(progress.furthestSecond, furthestSecond);
        QCOMPARE(progress.completedVia, QStringLiteral("video"));
        QCOMPARE(progress.xpEarned, video.value("xp_reward").toInt());
        QCOMPARE(progress.themeLessonsCompleted, 2);
        const qsizetype completions
            = std::count_if(answers.cbegin(), answers.cend(), [](const QJsonObject &answer) {
                  return answer.value("auto_completed").toBool();
              });
        QVERIFY(completions <= 1);
    }
};

QTEST_MAIN(PlayerReliabilityTest)
#include "tst_playerreliability.moc"
