/*
 * Unit tests for the education screens against FakeBackend inside a VideoCacheFixture. They cover
 * how CourseRecord and LessonRecord read loosely typed server JSON, the messages for closed themes
 * and rewards, theme video download and deletion, and the lesson screen's completion paths.
 * lessonJson builds lesson objects with defaults. DialogAnswerer answers dialogs with a fixed
 * value and records what was shown. openLesson registers the start and detail answers, then loads
 * a LessonDetailScreenModel pushed over the main shell at depth 2. Every test starts with a new
 * fixture and a signed-in teen, and cleanup resets both the fixture and the navigator.
 */
#include "VideoCacheFixture.h"
#include "app/Navigator.h"
#include "app/Routes.h"
#include "screens/education/CourseRecord.h"
#include "screens/education/CoursesScreenModel.h"
#include "screens/education/LessonDetailScreenModel.h"
#include "screens/education/LessonRecord.h"
#include "screens/education/LessonsScreenModel.h"
#include "services/AuthService.h"
#include "services/OfflineLessonCatalog.h"
#include "utils/AwaitTask.h"
#include "utils/Json.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Defaults give an unlocked, uncompleted lesson in course 7 worth 20 XP. Keys in extra replace the
// defaults; for example, lessonJson(2, {{"is_unlocked", false}}) is a locked lesson 2.
QJsonObject lessonJson(int id, const QJsonObject &extra = {})
{
    QJsonObject lesson{
        {"id", id},        {"course_id", 7}, {"title", QStringLiteral("Урок %1").arg(id)},
        {"xp_reward", 20}, {"completed", 0}, {"is_unlocked", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        lesson.insert(it.key(), it.value());
    return lesson;
}

// Answers every dialog the program opens with `answer` and notes what it showed.
struct DialogAnswerer
{
    // The connection uses guard as its context, so it ends when the answerer is destroyed. That is
    // why deletingAsksFirst can scope a refusing answerer before creating an agreeing one. It also
    // keeps the captured this from being used after destruction.
    explicit DialogAnswerer(QVariant answer)
    {
        QObject::connect(Navigator::instance(), &Navigator::dialogRequested, &guard,
                         [this, answer](quint64 id, const QUrl &, const QVariantMap &properties) {
                             shown.append(properties);
                             // The depth is taken when the dialog is requested, before the queued
                             // answer can close anything.
                             routeDepthWhenShown.append(Navigator::instance()->depth());
                             QMetaObject::invokeMethod(
                                 Navigator::instance(),
                                 [id, answer] { Navigator::instance()->answerDialog(id, answer); },
                                 Qt::QueuedConnection);
                         });
    }
    QObject guard;
    QList<QVariantMap> shown;
    QList<int> routeDepthWhenShown;
};

// Collects the first argument of each recorded messageRequested emission, in emission order.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &message : spy)
        texts.append(message.at(0).toString());
    return texts;
}

} // namespace

class CoursesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VideoCacheFixture> m_installation;

    FakeBackend &backend() { return m_installation->backend(); }

    void signInAs(const QString &role)
    {
        AuthService::setCurrentUser({{"id", 1}, {"role", role}}, false);
    }

    // Leaves a two-route stack, the shell and the pushed route, and returns the id of the pushed
    // route.
    quint64 showOverShell(const QString &route, const QVariantMap &properties = {})
    {
        Navigator::instance()->clearAndShow(Routes::mainShell);
        return Navigator::instance()->push(route, properties);
    }

    std::unique_ptr<LessonDetailScreenModel> openLesson(const QJsonObject &lesson)
    {
        // lessonJson always gives an integer id. toInteger reads it as a 64-bit value for the URLs
        // and setLessonId.
        const qint64 id = lesson.value("id").toInteger();
        // Both answers are registered before loading, because runLoad requests the lesson start
        // and the lesson itself.
        backend().on("POST", QStringLiteral("/api/lessons/%1/start").arg(id),
                     FakeAnswer::json(200, QJsonObject{{"started", true}}));
        backend().on("GET", QStringLiteral("/api/lessons/%1").arg(id),
                     FakeAnswer::json(200, QJsonObject{{"lesson", lesson}}));
        auto model = std::make_unique<LessonDetailScreenModel>();
        model->setRouteId(showOverShell(Routes::lessonDetail));
        model->setLessonId(id);
        model->setTitle(QStringLiteral("Открытый урок"));
        awaitTask(model->runLoad());
        return model;
    }

private Q_SLOTS:
    void init()
    {
        m_installation = std::make_unique<VideoCacheFixture>();
        // Every test runs as a teen unless it signs in again.
        signInAs("teen");
    }

    void cleanup()
    {
        m_installation.reset();
        Navigator::instance()->reset();
    }

    // The server's flags mean what the contract says and nothing else.
    void themeCard_data()
    {
        QTest::addColumn<QJsonObject>("course");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("statusLine");

        // A theme that is open only through is_unlocked true. The with lambda overlays each row's
        // keys onto it.
        const QJsonObject open{{"id", 1}, {"title", "Приватность"}, {"is_unlocked", true}};
        auto with = [open](const QJsonObject &extra) {
            QJsonObject course = open;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                course.insert(it.key(), it.value());
            return course;
        };
        // Flags count only in their contract types. is_locked and is_exclusive take effect as the
        // number 1, and is_unlocked opens only as boolean true; so is_unlocked 1 leaves the theme
        // dimmed, and is_exclusive true leaves it ordinary.
        QTest::newRow("is_locked 1 locks")
            << with({{"is_locked", 1}}) << true << false << "Тема 1. Приватность" << 0.0 << "";
        QTest::newRow("is_unlocked 1 does not open")
            << with({{"is_unlocked", 1}}) << true << false << "Тема 1. Приватность" << 0.0 << "";
        QTest::newRow("is_exclusive true is not exclusive")
            << with({{"is_exclusive", true}}) << false << false << "Тема 1. Приватность" << 0.0
            << "";
        QTest::newRow("prefix shown once")
            << with({{"order_index", 3}, {"title", "Тема 3. Пароли"}}) << false << false
            << "Тема 3. Пароли" << 0.0 << "";
        // With zero videos the bar is 0.0, not a division by zero.
        QTest::newRow("no steps: empty bar, no line")
            << with({{"total_videos", 0}, {"watched_videos", 0}}) << false << false
            << "Тема 1. Приватность" << 0.0 << "";
        QTest::newRow("all steps of a finished theme")
            << with({{"total_videos", 3}, {"watched_videos", 3}, {"theme_complete", true}}) << false
            << false << "Тема 1. Приватность" << 1.0 << "Тема пройдена";
        // For an exclusive lecture, progress comes from lessons: 2 completed of 2 is 1.0.
        QTest::newRow("exclusive lecture watched")
            << with({{"total_lessons", 2}, {"completed_lessons", 2}, {"is_exclusive", 1}}) << false
            << true << "Тема 1. Приватность" << 1.0 << "Лекция завершена!";
        // One watched of four videos gives 1/4 = 0.25, and there is no status line while in
        // progress.
        QTest::newRow("in progress") << with({{"total_videos", 4}, {"watched_videos", 1}}) << false
                                     << false << "Тема 1. Приватность" << 0.25 << "";
    }

    void themeCard()
    {
        QFETCH(QJsonObject, course);
        const CourseRecord record = CourseRecord::fromJson(course, 0);
        QTEST(record.dimmed(), "dimmed");
        QTEST(record.exclusive, "exclusive");
        QTEST(record.heading(), "heading");
        QTEST(record.progress(), "progress");
        QTEST(record.statusLine(), "statusLine");
    }

    void closedThemeExplainsItself_data()
    {
        QTest::addColumn<QJsonObject>("course");
        QTest::addColumn<QString>("message");
        QTest::newRow("first theme")
            << QJsonObject{{"id", 1}, {"order_index", 1}} << "Сначала пройди тему №1";
        QTest::newRow("far theme")
            << QJsonObject{{"id", 1}, {"order_index", 150}} << "Сначала пройди тему №99";
        QTest::newRow("exclusive") << QJsonObject{{"id", 1}, {"is_exclusive", 1}}
                                   << "Купите эту лекцию в магазине наград, чтобы открыть!";
        QTest::newRow("coming soon")
            << QJsonObject{{"id", 1}, {"is_locked", true}} << "Тема пока закрыта — скоро откроется";
        QTest::newRow("server's word")
            << QJsonObject{{"id", 1}, {"is_locked", 1}, {"unlock_message", "Откроется завтра"}}
            << "Откроется завтра";
    }

    void closedThemeExplainsItself()
    {
        QFETCH(QJsonObject, course);
        // One closed theme is served, so openCourse(0) hits the closed branch.
        backend().on("GET", "/api/courses",
                     FakeAnswer::json(200, QJsonObject{{"courses", QJsonArray{course}}}));
        CoursesScreenModel courses;
        courses.setRouteId(Navigator::instance()->clearAndShow(Routes::mainShell));
        awaitTask(courses.runLoad());
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);
        courses.openCourse(0);
        QFETCH(QString, message);
        QCOMPARE(messagesOf(messages), QStringList{message});
        // A closed theme only explains itself. No route is pushed, so the depth stays 1.
        QCOMPARE(Navigator::instance()->depth(), 1);
    }

    // The welcome text appears only when there is at least one theme and none has a completed
    // lesson. Its wording depends on the role.
    void welcomePanelOnlyBeforeTheStart_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonArray>("courses");
        QTest::addColumn<QString>("welcome");
        const QJsonObject fresh{{"id", 1}, {"completed_lessons", 0}};
        const QJsonObject started{{"id", 2}, {"completed_lessons", 1}};
        QTest::newRow("teen, nothing done")
            << "teen" << QJsonArray{fresh, fresh} << "Тема 1 ждёт. Это минут на 15.";
        QTest::newRow("parent, nothing done")
            << "parent" << QJsonArray{fresh} << "Тема 1 ждёт вас. Это займёт около 15 минут.";
        QTest::newRow("one lesson done") << "teen" << QJsonArray{fresh, started} << "";
        QTest::newRow("no themes") << "teen" << QJsonArray{} << "";
    }

    void welcomePanelOnlyBeforeTheStart()
    {
        QFETCH(QString, role);
        QFETCH(QJsonArray, courses);
        signInAs(role);
        backend().on("GET", "/api/courses",
                     FakeAnswer::json(200, QJsonObject{{"courses", courses}}));
        CoursesScreenModel model;
        model.setRouteId(Navigator::instance()->clearAndShow(Routes::mainShell));
        awaitTask(model.runLoad());
        QTEST(model.welcomeText(), "welcome");
    }

    void lessonRecordReading()
    {
        // id 4.9 is truncated to 4 and the string "12" is read as 12. A missing is_unlocked means
        // unlocked.
        const LessonRecord unlockedByDefault = LessonRecord::fromJson(
            {{"id", 4.9}, {"quiz_id", "12"}, {"completed", true}, {"lesson_kind", "test"}});
        QCOMPARE(unlockedByDefault.id, 4);
        QCOMPARE(unlockedByDefault.quizId, 12);
        QVERIFY(unlockedByDefault.unlocked);
        QVERIFY(!unlockedByDefault.done()); // completed must be the number 1
        QCOMPARE(unlockedByDefault.badgeIcon(), QStringLiteral("quiz"));

        // The string id "8" is read as 8, and the non-numeric quiz_id leaves quizId empty.
        // video_watched true counts as done even though the lesson is locked.
        const LessonRecord watched = LessonRecord::fromJson({{"id", "8"},
                                                             {"quiz_id", "x"},
                                                             {"video_url", "a.mp4"},
                                                             {"video_watched", true},
                                                             {"is_unlocked", false}});
        QCOMPARE(watched.id, 8);
        QVERIFY(!watched.quizId);
        QVERIFY(watched.done());
        QVERIFY(!watched.unlocked);
        QCOMPARE(watched.subtitle(), QStringLiteral("Сначала посмотрите предыдущее видео"));
        // A string that holds no number gives an empty result rather than zero.
        QVERIFY(!Json::lenientInt(QJsonValue("двенадцать")));
    }

    // Three of ten videos are missing: the dialog counts them alone and ends at 100 %.
    void downloadCountsOnlyTheMissingFiles()
    {
        QJsonArray lessons;
        // Ten video lessons, each file with a distinct size of 200 KiB plus n bytes.
        for (int n = 1; n <= 10; ++n) {
            const QString file = QStringLiteral("lesson_01_%1.mp4").arg(n);
            m_installation->serve("/teen/" + file, 200 * 1024 + n);
            lessons.append(lessonJson(n, {{"video_url", file}}));
        }
        backend().on("GET", "/api/courses/7/lessons",
                     FakeAnswer::json(200, QJsonObject{{"lessons", lessons}}));
        LessonsScreenModel model;
        model.setRouteId(showOverShell(Routes::lessons));
        model.setCourseId(7);
        model.setTitle("Тема");
        awaitTask(model.runLoad());
        // The first seven are cached straight through the cache. Reloading the model then shows
        // 7/10 before the theme download starts.
        QList<LessonVideoItem> firstSeven = model.videoItems().mid(0, 7);
        awaitTask(LessonVideoCache::downloadAll(firstSeven, {}));
        awaitTask(model.runLoad());
        QCOMPARE(model.downloadButtonText(), QStringLiteral("Скачать для офлайн (7/10)"));

        QStringList files;
        QList<double> values;
        // Only updates that are downloading and carry a file label are kept, so the idle state
        // before and after is not recorded.
        connect(&model, &LessonsScreenModel::downloadChanged, this, [&] {
            if (model.downloading() && !model.downloadFileText().isEmpty()) {
                files.append(model.downloadFileText());
                values.append(model.downloadValue());
            }
        });
        DialogAnswerer dialogs(true);
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);
        awaitTask(model.runDownloadAllVideos());

        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().value("title"), QStringLiteral("Скачать видео темы?"));
        // The file counter runs from one to three, so only the three missing files are counted.
        // The last progress value is exactly 1.0.
        QCOMPARE(files.first(), QStringLiteral("Файл 1 из 3"));
        QCOMPARE(files.last(), QStringLiteral("Файл 3 из 3"));
        QCOMPARE(values.last(), 1.0);
        QCOMPARE(messagesOf(messages),
                 QStringList{QStringLiteral("Видео темы сохранены на устройстве")});
        QVERIFY(!model.downloading());
        QVERIFY(model.allDownloaded());
        QCOMPARE(model.downloadButtonText(), QStringLiteral("Видео темы скачаны"));
        QVERIFY(model.lessons().last().cachedLocally);
        // What a later offline screen lists: every downloaded lesson of the theme.
        const QList<QJsonObject> offline = OfflineLessonCatalog::availableLessons();
        QCOMPARE(offline.size(), 10);
        QCOMPARE(offline.first().value("cache_key"), QStringLiteral("teen__lesson_01_1.mp4"));
        QCOMPARE(offline.first().value("course_title"), QStringLiteral("Тема"));
    }

    // Deleting a theme's videos asks with a destructive dialog. Refusing keeps the file. Deleting
    // everything asks with its own confirm text and empties the cache.
    void deletingAsksFirst()
    {
        m_installation->serve("/teen/lesson_01_1.mp4", 200 * 1024);
        backend().on(
            "GET", "/api/courses/7/lessons",
            FakeAnswer::json(
                200,
                QJsonObject{
                    {"lessons", QJsonArray{lessonJson(1, {{"video_url", "lesson_01_1.mp4"}})}}}));
        LessonsScreenModel model;
        model.setRouteId(showOverShell(Routes::lessons));
        model.setCourseId(7);
        awaitTask(model.runLoad());
        awaitTask(LessonVideoCache::downloadAll(model.videoItems(), {}));
        awaitTask(model.runLoad());
        QVERIFY(model.canDeleteTheme());
        {
            DialogAnswerer refuse(false);
            awaitTask(model.runDeleteCourseVideos());
            QCOMPARE(refuse.shown.first().value("destructive"), true);
            QVERIFY(LessonVideoCache::isCached("teen__lesson_01_1.mp4"));
        }
        DialogAnswerer agree(true);
        awaitTask(model.runDeleteAllVideos());
        QCOMPARE(agree.shown.first().value("confirmText"), QStringLiteral("Удалить всё"));
        QVERIFY(!LessonVideoCache::isCached("teen__lesson_01_1.mp4"));
        // With nothing cached, the delete-all text is empty.
        QVERIFY(model.deleteAllText().isEmpty());
    }

    void rewardText_data()
    {
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QString>("text");
        // XP and points are joined with a comma when both are earned. When neither is present, the
        // server's message is used as it is.
        QTest::newRow("xp") << QJsonObject{{"xp_earned", 10}} << "Готово +10 XP";
        QTest::newRow("points") << QJsonObject{{"points_earned", 5}} << "Готово +5 баллов";
        QTest::newRow("both") << QJsonObject{{"xp_earned", 10}, {"points_earned", 5}}
                              << "Готово +10 XP, +5 баллов";
        QTest::newRow("nothing, server's message")
            << QJsonObject{{"message", "Урок засчитан"}} << "Урок засчитан";
    }

    void rewardText()
    {
        QFETCH(QJsonObject, result);
        QTEST(LessonDetailScreenModel::rewardText(result), "text");
    }

    // The user record is fresh before the reward is announced, and the screen then closes.
    void completingALessonWithoutVideo()
    {
        // A test-kind lesson without video can only be completed, with the kind-specific action
        // text.
        auto lesson = openLesson(lessonJson(5, {{"lesson_kind", "test"}}));
        QCOMPARE(lesson->action(), LessonDetailScreenModel::Action::Complete);
        QCOMPARE(lesson->actionText(), QStringLiteral("Тест просмотрен"));
        backend().on("POST", "/api/lessons/5/complete",
                     FakeAnswer::json(200, QJsonObject{{"xp_earned", 20}, {"points_earned", 0}}));
        backend().on(
            "GET", "/api/auth/me",
            FakeAnswer::json(
                200, QJsonObject{{"user", QJsonObject{{"id", 1}, {"role", "teen"}, {"xp", 20}}}}));
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);
        // The flag is written when the message is emitted. It is true only if /auth/me had already
        // refreshed the user to 20 XP.
        bool refreshedBeforeMessage = false;
        // The listening object ends the connection when the test returns, before the captured
        // locals go away.
        QObject listening;
        connect(Navigator::instance(), &Navigator::messageRequested, &listening, [&] {
            refreshedBeforeMessage = AuthService::currentUser()->value("xp").toInt() == 20;
        });
        awaitTask(lesson->runComplete());
        QCOMPARE(messagesOf(messages), QStringList{QStringLiteral("Готово +20 XP")});
        QVERIFY(refreshedBeforeMessage);
        // Completing a lesson without video closes the lesson screen, back to the shell.
        QCOMPARE(Navigator::instance()->currentRoute(), Routes::mainShell);
    }

    void lastThemeIsCelebratedBeforeClosing()
    {
        auto lesson = openLesson(lessonJson(5, {{"lesson_kind", "summary"}}));
        backend().on(
            "POST", "/api/lessons/5/complete",
            FakeAnswer::json(200, QJsonObject{{"theme_completed", true}, {"is_last_theme", true}}));
        // An empty QVariant answers the celebration dialog without any choice.
        DialogAnswerer celebration(QVariant{});
        awaitTask(lesson->runComplete());
        QCOMPARE(celebration.shown.size(), 1);
        QCOMPARE(celebration.shown.first().value("message"),
                 QStringLiteral("Ты прошёл все 12 тем! Это большое достижение — горжусь тобой!"));
        // The dialog was shown at depth 2, over the lesson, and the lesson closed only afterwards,
        // leaving depth 1.
        QCOMPARE(celebration.routeDepthWhenShown.first(), 2); // the lesson was still shown
        QCOMPARE(Navigator::instance()->depth(), 1);
    }

    // A second progress answer while the first completion is being celebrated is not handled
    // again.
    void autoCompletionIsHandledOnce()
    {
        auto lesson = openLesson(lessonJson(6, {{"video_url", "lesson_01_1.mp4"}}));
        QVERIFY(lesson->trackProgress());
        const QJsonObject finished{{"auto_completed", true}, {"theme_completed", true}};
        QList<quint64> dialogs;
        QObject listening;
        connect(Navigator::instance(), &Navigator::dialogRequested, &listening,
                [&](quint64 id) { dialogs.append(id); });
        // The first auto-completed answer opens the celebration dialog. A repeat and a
        // can_mark_watched answer arriving while it is open must open nothing and post nothing.
        lesson->onVideoProgress(finished);
        QTRY_COMPARE(dialogs.size(), 1);
        lesson->onVideoProgress(finished);
        lesson->onVideoProgress({{"can_mark_watched", true}});
        QTest::qWait(50);
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(backend().requestsTo("POST", "/api/lessons/6/mark-watched").isEmpty());
        // Answering with no value closes the dialog. The lesson is then completed and stops
        // tracking progress.
        Navigator::instance()->answerDialog(dialogs.first());
        QVERIFY(lesson->completed());
        QVERIFY(!lesson->trackProgress());
        QCOMPARE(Navigator::instance()->depth(), 2); // progress completions keep the screen
    }

    // The server counts the video as watched but the lesson is not completed: the screen offers
    // the completion instead of a dead end, and a second answer meanwhile is ignored.
    void watchedButNotCompletedCanBeCompleted()
    {
        // The video is watched but the lesson is not completed, so the screen offers MarkWatched.
        auto lesson = openLesson(
            lessonJson(9, {{"video_url", "lesson_01_1.mp4"}, {"video_watched", true}}));
        QCOMPARE(lesson->action(), LessonDetailScreenModel::Action::MarkWatched);
        FakeAnswer slow = FakeAnswer::json(200, QJsonObject{{"xp_earned", 0}});
        // The 200 ms delay keeps the first request in flight while the second markWatched and the
        // progress answer arrive.
        slow.delayMs = 200;
        backend().on("POST", "/api/lessons/9/mark-watched", slow);
        lesson->markWatched();
        QVERIFY(lesson->marking());
        lesson->markWatched();
        lesson->onVideoProgress({{"can_mark_watched", true}});
        QTRY_VERIFY(lesson->completed());
        // Exactly one mark-watched request reached the backend.
        QCOMPARE(backend().requestsTo("POST", "/api/lessons/9/mark-watched").size(), 1);
        QCOMPARE(lesson->action(), LessonDetailScreenModel::Action::Done);
        QCOMPARE(lesson->actionText(), QStringLiteral("Баллы начислены"));
    }

    void externalWatchOpensTheNextUnlockedLesson_data()
    {
        QTest::addColumn<QJsonArray>("lessons");
        QTest::addColumn<QString>("route");
        QTest::addColumn<qint64>("opened");
        const QJsonObject current = lessonJson(1, {{"video_url", "a.mp4"}});
        // Lesson 2 is locked and skipped. Lesson 3's id is the string "3", which is still read as
        // 3 and opened.
        QTest::newRow("a locked one is skipped")
            << QJsonArray{current, lessonJson(2, {{"is_unlocked", false}}),
                          lessonJson(3, {{"id", "3"}})}
            << Routes::lessonDetail << qint64(3);
        // No unlocked lesson follows the current one, and lesson 0 comes before it, so the screen
        // closes to the shell. An opened value of 0 skips the lesson-id check.
        QTest::newRow("last of the theme closes")
            << QJsonArray{lessonJson(0), current, lessonJson(2, {{"is_unlocked", false}})}
            << Routes::mainShell << qint64(0);
    }

    void externalWatchOpensTheNextUnlockedLesson()
    {
        QFETCH(QJsonArray, lessons);
        auto lesson = openLesson(lessonJson(1, {{"video_url", "a.mp4"}}));
        backend().on("GET", "/api/courses/7/lessons",
                     FakeAnswer::json(200, QJsonObject{{"lessons", lessons}}));
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);
        // The confirmation shows the server's message even though no XP was earned.
        awaitTask(lesson->onExternalWatchConfirmed({{"xp_earned", 0}, {"message", "Засчитано"}}));
        QCOMPARE(messagesOf(messages), QStringList{QStringLiteral("Засчитано")});
        QTEST(Navigator::instance()->currentRoute(), "route");
        QFETCH(qint64, opened);
        if (opened)
            QCOMPARE(
                Navigator::instance()->stack().last().properties.value("lessonId").toLongLong(),
                opened);
    }

    // When the start request is refused, the server's message becomes the error, no lesson is
    // shown and loading ends.
    void refusedLessonShowsTheServersMessage()
    {
        backend().on("POST", "/api/lessons/40/start",
                     FakeAnswer::json(403, QJsonObject{{"message", "Урок пока закрыт"}}));
        LessonDetailScreenModel lesson;
        lesson.setRouteId(showOverShell(Routes::lessonDetail));
        lesson.setLessonId(40);
        awaitTask(lesson.runLoad());
        QCOMPARE(lesson.errorMessage(), QStringLiteral("Урок пока закрыт"));
        QVERIFY(!lesson.hasLesson());
        QVERIFY(!lesson.loading());
    }

    // A parent sees no XP and the parent wording. Back first leaves fullscreen without popping,
    // and only a second back pops the lesson, from depth 2 to 1.
    void parentSeesNoXpAndParentTexts()
    {
        signInAs("parent");
        auto lesson
            = openLesson(lessonJson(3, {{"video_url", "lesson_01_1.mp4"}, {"completed", 1}}));
        QVERIFY(!lesson->showXp());
        QCOMPARE(lesson->actionText(), QStringLiteral("Урок просмотрен"));
        lesson->applyFullscreenLayout(true);
        lesson->back();
        QVERIFY(!lesson->fullscreen());
        QCOMPARE(Navigator::instance()->depth(), 2);
        lesson->back();
        QCOMPARE(Navigator::instance()->depth(), 1);
    }
};

QTEST_GUILESS_MAIN(CoursesTest)
#include "tst_courses.moc"
