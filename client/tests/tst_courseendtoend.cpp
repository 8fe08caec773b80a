/*
 * End-to-end tests that run the course screen models against a real server process started with
 * the seed files, whose media folder serves as the video CDN. The server lives for the whole test
 * case, so its users, progress and clock persist from one test to the next. Each test gets a new
 * TestInstallation pointed at that server. signIn, openTheme and openLesson repeat what the
 * screens do: act through a model, then build the next model from the route that Navigator pushed,
 * and await its load. Every dialog is accepted, and every message text is collected in m_messages
 * for the assertions.
 */
#include "FakeVideo.h"
#include "ServerFixture.h"
#include "TestInstallation.h"
#include "app/Navigator.h"
#include "app/Routes.h"
#include "config/CdnConfig.h"
#include "screens/education/CoursesScreenModel.h"
#include "screens/education/LessonDetailScreenModel.h"
#include "screens/education/LessonsScreenModel.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "utils/AwaitTask.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

// The learning programme of the seed files through the course screens, against the real
// server and its media folder as the video CDN.
class CourseEndToEndTest : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase and destroyed in cleanupTestCase. Anything one test changes on the
    // server, such as the shifted clock, is seen by later tests.
    std::unique_ptr<ServerFixture> m_server;
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<CoursesScreenModel> m_courses;
    // Every messageRequested text, in order. Cleared in init.
    QList<QString> m_messages;

    void signIn(const QString &email)
    {
        // Both accounts are created in initTestCase with this same password.
        awaitTask(AuthService::login(email, "correct horse"));
        m_courses = std::make_unique<CoursesScreenModel>();
        // clearAndShow leaves the main shell as the only route, so every sign-in starts from a
        // one-route stack.
        m_courses->setRouteId(Navigator::instance()->clearAndShow(Routes::mainShell));
        awaitTask(m_courses->runLoad());
    }

    std::unique_ptr<LessonsScreenModel> openTheme(int position)
    {
        // The record is copied before openCourse, so the id and title come from the list as
        // loaded.
        const CourseRecord course = m_courses->courses().at(position);
        m_courses->openCourse(position);
        auto lessons = std::make_unique<LessonsScreenModel>();
        // The lessons model is bound to whatever route is now on top, which is the one openCourse
        // pushed.
        lessons->setRouteId(Navigator::instance()->stack().last().id);
        lessons->setCourseId(course.id);
        lessons->setTitle(course.title);
        awaitTask(lessons->runLoad());
        return lessons;
    }

    std::unique_ptr<LessonDetailScreenModel> openLesson(LessonsScreenModel &lessons, int index)
    {
        lessons.openLesson(index);
        const Navigator::Route route = Navigator::instance()->stack().last();
        auto lesson = std::make_unique<LessonDetailScreenModel>();
        lesson->setRouteId(route.id);
        // lessonId and title are read back from the properties the lessons model put on the route
        // it pushed.
        lesson->setLessonId(route.properties.value("lessonId").toLongLong());
        lesson->setTitle(route.properties.value("title").toString());
        awaitTask(lesson->runLoad());
        return lesson;
    }

    // The answer is posted through a queued call, so it runs on a later event-loop pass, after the
    // emitter of dialogRequested has returned.
    void answerDialogsWith(const QVariant &answer)
    {
        connect(Navigator::instance(), &Navigator::dialogRequested, this, [answer](quint64 id) {
            QMetaObject::invokeMethod(
                Navigator::instance(),
                [id, answer] { Navigator::instance()->answerDialog(id, answer); },
                Qt::QueuedConnection);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerFixture>(QStringList{"--seed", TIVOLA_SEED_DIR});
        QVERIFY(m_server->start());
        QVERIFY(m_server->addUser("teen@course.example", "teen", "Аня", "correct horse"));
        QVERIFY(m_server->addUser("parent@course.example", "parent", "Ольга", "correct horse"));
        connect(Navigator::instance(), &Navigator::messageRequested, this,
                [this](const QString &text) { m_messages.append(text); });
        // Every dialog in this test case is accepted with true.
        answerDialogsWith(true);
    }

    void init()
    {
        m_installation = std::make_unique<TestInstallation>();
        m_installation->useServer(m_server->baseUrl());
        // The CDN base is the server's base URL with its last four characters dropped. setBaseUrl
        // must accept it.
        QVERIFY(CdnConfig::setBaseUrl(m_server->baseUrl().chopped(4)));
        // ApiService is initialised only after the installation and the CDN address are in place.
        awaitTask(ApiService::init());
        m_messages.clear();
    }

    void cleanup()
    {
        // Models go first, then the installation, then the navigator stack.
        m_courses.reset();
        m_installation.reset();
        Navigator::instance()->reset();
    }

    void cleanupTestCase() { m_server.reset(); }

    // Theme 1 is open; a lesson without video completes with its reward and opens the next;
    // theme 2 stays closed with the server's word until the server's next day.
    void teenFollowsTheProgramme()
    {
        signIn("teen@course.example");
        // The seed files give a teen 12 themes. The first is open and the ambassador block is
        // present.
        QCOMPARE(m_courses->courses().size(), 12);
        QVERIFY(!m_courses->courses().at(0).dimmed());
        QVERIFY(m_courses->hasAmbassador());

        auto lessons = openTheme(0);
        QCOMPARE(lessons->lessons().size(), 3);
        QVERIFY(!lessons->lessons().at(1).unlocked);
        auto summary = openLesson(*lessons, 0);
        // The first lesson has no video, so its action is plain completion.
        QCOMPARE(summary->action(), LessonDetailScreenModel::Action::Complete);
        awaitTask(summary->runComplete());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(" +20 XP"), qPrintable(m_messages.first()));
        // Closing the lesson makes the list reload. The wait lets that reload finish before
        // unlocks are checked.
        QTRY_VERIFY(!lessons->loading()); // the list reloads once the lesson has closed
        QTRY_VERIFY(lessons->lessons().at(1).unlocked);
        QVERIFY(lessons->lessons().at(0).done());

        // The two videos are watched to the end: the server completes them from the progress.
        for (int index : {1, 2}) {
            auto video = openLesson(*lessons, index);
            QVERIFY(video->trackProgress());
            // The end-of-video progress report is posted straight to the server with position
            // equal to duration, and its answer is handed to the model as the player would.
            const QJsonObject answer = awaitTask(ApiService::post(
                QStringLiteral("/lessons/%1/video-progress").arg(video->lessonId()),
                {{"position_sec", 600},
                 {"duration_sec", 600},
                 {"playing", true},
                 {"playback_rate", 1.0}}));
            video->onVideoProgress(answer);
            QTRY_VERIFY(video->completed());
            Navigator::instance()->pop();
            // After lesson 1, lesson 2 must unlock. For lesson 2, std::min(3, 2) just rechecks
            // lesson 2, the last one.
            QTRY_VERIFY(lessons->lessons().at(std::min(index + 1, 2)).unlocked);
        }
        Navigator::instance()->pop();
        QTRY_VERIFY(!m_courses->loading());
        QTRY_VERIFY(m_courses->courses().at(0).themeComplete);

        const CourseRecord second = m_courses->courses().at(1);
        QVERIFY(second.dimmed());
        QVERIFY(!second.unlockMessage.isEmpty());
        m_messages.clear();
        m_courses->openCourse(1);
        // Opening a dimmed theme produces exactly the server's unlock message.
        QCOMPARE(m_messages, QList<QString>{second.unlockMessage});

        // The server's clock command moves its time forward 24 hours. Exit code 0 means it ran.
        QCOMPARE(m_server->runCommand({"clock", "shift", "--hours", "24"}), 0);
        awaitTask(m_courses->runLoad());
        QVERIFY(!m_courses->courses().at(1).dimmed());
    }

    // The parent programme has six themes and shares no title with the teen's. A teen asking for a
    // parent lesson gets 403, and the screen shows the same message the API error carries.
    void parentsHaveTheirOwnProgramme()
    {
        signIn("teen@course.example");
        QStringList teenTitles;
        for (const CourseRecord &course : m_courses->courses())
            teenTitles.append(course.title);
        awaitTask(AuthService::logout());

        signIn("parent@course.example");
        QCOMPARE(m_courses->courses().size(), 6);
        QVERIFY(!m_courses->hasAmbassador());
        for (const CourseRecord &course : m_courses->courses())
            QVERIFY(!teenTitles.contains(course.title));
        auto lessons = openTheme(0);
        // The first lesson's id is an optional that must hold a value here.
        const qint64 parentLesson = *lessons->lessons().first().id;
        awaitTask(AuthService::logout());

        signIn("teen@course.example");
        LessonDetailScreenModel refused;
        refused.setRouteId(Navigator::instance()->push(Routes::lessonDetail));
        refused.setLessonId(parentLesson);
        awaitTask(refused.runLoad());
        QVERIFY(!refused.hasLesson());
        QVERIFY(!refused.errorMessage().isEmpty());
        try {
            awaitTask(ApiService::get(QStringLiteral("/lessons/%1").arg(parentLesson)));
            // Reaching this line means the server answered the forbidden read without an error.
            QFAIL("a teen must not read a parent's lesson");
        } catch (const ApiException &error) {
            QCOMPARE(error.statusCode(), 403);
            QCOMPARE(error.message(), refused.errorMessage());
        }
    }

    // Two fake video files for theme 1 are placed in the server's teen media folder. Downloading
    // the theme fetches both and marks the two video lessons cached.
    void themeVideosAreDownloadedFromTheCdn()
    {
        const QString folder = m_server->mediaDir() + "/teen";
        QVERIFY(QDir().mkpath(folder));
        for (const char *file : {"lesson_01_1.mp4", "lesson_01_2.mp4"})
            QVERIFY(FakeVideo::write(folder + "/" + file, 200 * 1024));

        signIn("teen@course.example");
        auto lessons = openTheme(0);
        QCOMPARE(lessons->downloadButtonText(), QStringLiteral("Скачать для офлайн (0/2)"));
        QList<bool> dialogShown;
        // Recording downloading() on every change shows that the download dialog was open at some
        // point, even though it is closed by the end.
        connect(lessons.get(), &LessonsScreenModel::downloadChanged, this,
                [&] { dialogShown.append(lessons->downloading()); });
        awaitTask(lessons->runDownloadAllVideos());
        QVERIFY(dialogShown.contains(true));
        QVERIFY(!lessons->downloading());
        QCOMPARE(m_messages.last(), QStringLiteral("Видео темы сохранены на устройстве"));
        QVERIFY(lessons->allDownloaded());
        QVERIFY(lessons->lessons().at(1).cachedLocally);
        QVERIFY(lessons->lessons().at(2).cachedLocally);
    }
};

QTEST_GUILESS_MAIN(CourseEndToEndTest)
#include "tst_courseendtoend.moc"
