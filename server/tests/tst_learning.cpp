// The learning programme over HTTP against the real backend: who sees which themes, the order
// and day rules, completion by step and by video, rewards and theme finishes reported once (also
// when requests reach two server processes side by side), and the seed of the programme.

#include "HttpClient.h"
#include "ServerProcess.h"
#include "TestBackend.h"

#include "learning/CourseCatalog.h"
#include "learning/ProgrammeClock.h"
#include "learning/ProgressStore.h"
#include "seed/CourseSeed.h"
#include "seed/SeedError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Two teen themes and one still without lessons, and one parent theme. Titles are numbered so
// that messages naming a step are easy to read in failures.
const QByteArray programmeSeed = R"({
    "teen": [
        {"key": "t1", "title": "Первая тема", "description": "Описание первой темы",
         "lessons": [
            {"key": "t1-step", "title": "Шаг 1.1", "kind": "summary",
             "xp_reward": 20, "points_reward": 10},
            {"key": "t1-video", "title": "Видео 1.2", "video": "lesson_01_1.mp4",
             "xp_reward": 25, "points_reward": 5, "quiz_id": 7}]},
        {"key": "t2", "title": "Вторая тема", "description": "Описание второй темы",
         "lessons": [
            {"key": "t2-video", "title": "Видео 2.1", "video": "lesson_02_1.mp4",
             "xp_reward": 20, "points_reward": 10},
            {"key": "t2-step", "title": "Шаг 2.2", "kind": "reflection",
             "xp_reward": 20, "points_reward": 10}]},
        {"key": "t3", "title": "Третья тема", "description": "Скоро", "lessons": []}
    ],
    "parent": [
        {"key": "p1", "title": "Тема для родителей", "description": "Описание",
         "lessons": [
            {"key": "p1-video", "title": "Видео для родителей", "video": "lesson_01_1.mp4",
             "xp_reward": 0, "points_reward": 0},
            {"key": "p1-test", "title": "Тест", "kind": "test",
             "xp_reward": 0, "points_reward": 0}]}
    ]
})";

// The refusal given to staff on course and lesson routes alike.
const QString closedForStaff = QStringLiteral("Курс доступен только подросткам и родителям");
// The refusal for a theme whose previous theme was finished on the same programme day.
const QString opensTomorrow = QStringLiteral("Тема откроется завтра: новая тема открывается на "
                                             "следующий день после завершения предыдущей");

// Reads the array under `field` from the answer. A missing field yields an empty array.
QJsonArray listOf(const HttpResult &result, const QString &field)
{
    return result.json().value(field).toArray();
}

// A backend with the programme above, a teen, a parent and a social worker signed in.
class Learners
{
public:
    // backend is declared before client, so it is built first and client can take its port here.
    // The seed is written to a temporary directory and stored in the database. The directory is
    // deleted when the constructor returns. A failed write stops the run.
    Learners()
        : client(backend.port())
    {
        QTemporaryDir seed;
        QFile file(seed.filePath(QStringLiteral("courses.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(programmeSeed) != programmeSeed.size())
            qFatal("cannot write the test seed");
        file.close();
        addMissingCourses(readCourseSeed(QDir(seed.path())), backend.database());
        teen = backend.signedIn(QStringLiteral("teen@x.example"), Role::Teen);
        parent = backend.signedIn(QStringLiteral("parent@x.example"), Role::Parent);
        worker = backend.signedIn(QStringLiteral("worker@x.example"), Role::SocialWorker);
    }

    // Looks up a row by its content key. It returns 0 for an unknown key, which lets
    // everyLessonRouteRefusesWhatIsNotTheLearners put raw text such as "999999" into the path.
    qint64 id(const QString &table, const QString &key)
    {
        QSqlQuery query = backend.database().run(
            QStringLiteral("SELECT id FROM %1 WHERE content_key = ?").arg(table), {key});
        return query.next() ? query.value(0).toLongLong() : 0;
    }
    qint64 lesson(const QString &key) { return id(QStringLiteral("lessons"), key); }
    qint64 course(const QString &key) { return id(QStringLiteral("courses"), key); }

    // Sends POST /api/lessons/<id>/<action>. The empty default body goes out as "{}".
    HttpResult act(const QByteArray &token, qint64 lessonId, const QString &action,
                   const QJsonObject &body = {})
    {
        return client.send(QByteArrayLiteral("POST"),
                           QStringLiteral("/api/lessons/%1/%2").arg(lessonId).arg(action),
                           QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }
    // A progress report from the teen, always marked as playing at normal speed.
    HttpResult progress(qint64 lessonId, int position, int duration)
    {
        return act(teen, lessonId, QStringLiteral("video-progress"),
                   {{QStringLiteral("position_sec"), position},
                    {QStringLiteral("duration_sec"), duration},
                    {QStringLiteral("playing"), true},
                    {QStringLiteral("playback_rate"), 1.0}});
    }
    // The "lesson" object of a single lesson as the teen sees it.
    QJsonObject teenLesson(qint64 lessonId)
    {
        return client.get(QStringLiteral("/api/lessons/%1").arg(lessonId), teen)
            .json()
            .value(QStringLiteral("lesson"))
            .toObject();
    }
    // `position` is the index in the teen's course list: 0 for the first theme, 1 for the second.
    QJsonObject teenCourse(int position)
    {
        return listOf(client.get(QStringLiteral("/api/courses"), teen), QStringLiteral("courses"))
            .at(position)
            .toObject();
    }

    // The teen completes theme 1's step, which opens its video; returns the video lesson.
    qint64 openFirstVideo()
    {
        // The step gives 20 XP and 10 points from the seed. The tests that call this cannot go on
        // without the open video, so a refusal stops the run.
        const HttpResult step
            = act(teen, lesson(QStringLiteral("t1-step")), QStringLiteral("complete"));
        if (step.status != 200)
            qFatal("the first step cannot be completed: %d", step.status);
        return lesson(QStringLiteral("t1-video"));
    }

    // The teen finishes theme 1: its step, then its video watched outside the program.
    void finishFirstTheme()
    {
        // QCOMPARE here returns only from this helper. The failure is still recorded against the
        // running test.
        QCOMPARE(act(teen, lesson(QStringLiteral("t1-step")), QStringLiteral("complete")).status,
                 200);
        // The video is the last lesson of theme 1 and is marked watched without a body. So the
        // answer must report the theme finished, which starts the one-day wait before theme 2.
        QCOMPARE(
            act(teen, lesson(QStringLiteral("t1-video")), QStringLiteral("mark-watched-external"))
                .json()
                .value(QStringLiteral("theme_completed")),
            QJsonValue(true));
    }

    // Sets the programme's clock to a time of the programme's day `days` after today.
    void setProgrammeTime(int days, QTime time)
    {
        // The shift is reset first so that now() gives the real time. Adding three hours gives the
        // programme's local wall time. The target is that local date plus `days` at `time`, and
        // the new shift is the gap between them. Example: at 20:30 UTC the local time is 23:30;
        // days 1 at 00:10 targets the next date at 00:10, a shift of 40 minutes.
        const ProgrammeClock clock(backend.database());
        clock.setShift(std::chrono::seconds(0));
        const QDateTime now = clock.now().toUTC();
        const QDateTime local = now.addSecs(3 * 60 * 60);
        // local and target are both wall-clock values labelled UTC, so secsTo measures the gap
        // between them without any time-zone conversion.
        const QDateTime target(local.date().addDays(days), time, Qt::UTC);
        clock.setShift(std::chrono::seconds(local.secsTo(target)));
    }

    // Must stay declared before client, which is initialised from backend.port().
    TestBackend backend;
    HttpClient client;
    QByteArray teen;
    QByteArray parent;
    QByteArray worker;
};

} // namespace

class LearningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachAudienceSeesItsOwnProgramme()
    {
        Learners learners;
        // The teen's list holds all three teen themes, including the one still without lessons.
        const HttpResult teen = learners.client.get(QStringLiteral("/api/courses"), learners.teen);
        QCOMPARE(teen.status, 200);
        const QJsonArray courses = listOf(teen, QStringLiteral("courses"));
        QCOMPARE(courses.size(), 3);

        // The client tests these flags strictly: booleans, except is_exclusive (integer).
        const QJsonObject first = courses.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("title")), QJsonValue(QStringLiteral("Первая тема")));
        // Themes are numbered from 1 in the order the seed lists them.
        QCOMPARE(first.value(QStringLiteral("order_index")), QJsonValue(1));
        QCOMPARE(first.value(QStringLiteral("is_unlocked")), QJsonValue(true));
        QCOMPARE(first.value(QStringLiteral("is_locked")), QJsonValue(false));
        QCOMPARE(first.value(QStringLiteral("is_exclusive")), QJsonValue(0));
        QCOMPARE(first.value(QStringLiteral("theme_complete")), QJsonValue(false));
        // Theme 1 has two lessons, only one of which names a video file, yet total_videos is 2.
        QCOMPARE(first.value(QStringLiteral("total_videos")), QJsonValue(2));
        QVERIFY(!first.contains(QStringLiteral("unlock_message")));

        const QJsonObject second = courses.at(1).toObject();
        // Theme 2 is closed but not locked: it waits for theme 1 and says so. Theme 3 is locked
        // because it has no lessons.
        QCOMPARE(second.value(QStringLiteral("is_unlocked")), QJsonValue(false));
        QCOMPARE(second.value(QStringLiteral("is_locked")), QJsonValue(false));
        QCOMPARE(second.value(QStringLiteral("unlock_message")),
                 QJsonValue(QStringLiteral("Сначала пройди тему №1")));

        const QJsonObject empty = courses.at(2).toObject();
        QCOMPARE(empty.value(QStringLiteral("is_locked")), QJsonValue(true));
        QCOMPARE(empty.value(QStringLiteral("unlock_message")),
                 QJsonValue(QStringLiteral("Тема пока закрыта — скоро откроется")));

        // The theme without lessons does not count towards the certificate.
        QCOMPARE(teen.json().value(QStringLiteral("ambassador")).toObject(),
                 (QJsonObject{{QStringLiteral("themes_completed"), 0},
                              {QStringLiteral("themes_total"), 2},
                              {QStringLiteral("all_complete"), false},
                              {QStringLiteral("has_certificate"), false},
                              {QStringLiteral("printed_available"), false}}));

        const HttpResult parent
            = learners.client.get(QStringLiteral("/api/courses"), learners.parent);
        // Parents see only the parent theme and get no ambassador block.
        QCOMPARE(listOf(parent, QStringLiteral("courses")).size(), 1);
        QCOMPARE(listOf(parent, QStringLiteral("courses")).at(0)[QStringLiteral("title")],
                 QJsonValue(QStringLiteral("Тема для родителей")));
        QVERIFY(!parent.json().contains(QStringLiteral("ambassador")));
        // Parents are addressed formally.
        const qint64 parentTest = learners.lesson(QStringLiteral("p1-test"));
        QCOMPARE(
            learners.client.get(QStringLiteral("/api/lessons/%1").arg(parentTest), learners.parent)
                .message(),
            QStringLiteral("Сначала завершите предыдущий шаг: «Видео для родителей»"));

        const HttpResult worker
            = learners.client.get(QStringLiteral("/api/courses"), learners.worker);
        // Staff are refused with 403. A request with no credentials gets 401.
        QCOMPARE(worker.status, 403);
        QCOMPARE(worker.message(), closedForStaff);
        QCOMPARE(learners.client.get(QStringLiteral("/api/courses")).status, 401);
    }

    void themeLessonsListFollowsTheAudience()
    {
        Learners learners;
        // Turns a theme's content key into its id for the path.
        const auto lessonsOf = [&](const QString &course, const QByteArray &token) {
            return learners.client.get(
                QStringLiteral("/api/courses/%1/lessons").arg(learners.course(course)), token);
        };
        const QJsonArray lessons
            = listOf(lessonsOf(QStringLiteral("t1"), learners.teen), QStringLiteral("lessons"));
        QCOMPARE(lessons.size(), 2);
        const QJsonObject video = lessons.at(1).toObject();
        QCOMPARE(video.value(QStringLiteral("video_url")),
                 QJsonValue(QStringLiteral("lesson_01_1.mp4")));
        QCOMPARE(video.value(QStringLiteral("course_id")),
                 QJsonValue(learners.course(QStringLiteral("t1"))));
        // completed comes as the integer 0, while video_watched and has_quiz are booleans. quiz_id
        // and xp_reward are the values from the seed.
        QCOMPARE(video.value(QStringLiteral("completed")), QJsonValue(0));
        QCOMPARE(video.value(QStringLiteral("video_watched")), QJsonValue(false));
        QCOMPARE(video.value(QStringLiteral("has_quiz")), QJsonValue(true));
        QCOMPARE(video.value(QStringLiteral("quiz_id")), QJsonValue(7));
        QCOMPARE(video.value(QStringLiteral("xp_reward")), QJsonValue(25));
        QCOMPARE(lessons.at(0)[QStringLiteral("lesson_kind")],
                 QJsonValue(QStringLiteral("summary")));
        // A step lesson reports an empty video_url, not a missing one.
        QCOMPARE(lessons.at(0)[QStringLiteral("video_url")], QJsonValue(QString()));

        // A closed theme lists its lessons closed with the theme's reason.
        const QJsonArray closed
            = listOf(lessonsOf(QStringLiteral("t2"), learners.teen), QStringLiteral("lessons"));
        // Theme 2's lessons carry theme 2's own reason for being closed.
        QCOMPARE(closed.at(0)[QStringLiteral("is_unlocked")], QJsonValue(false));
        QCOMPARE(closed.at(0)[QStringLiteral("unlock_message")],
                 QJsonValue(QStringLiteral("Сначала пройди тему №1")));

        // Another audience's theme is refused with 403 and a message naming that audience. An
        // unknown id gives 404, and an id that is not a number gives 422.
        const HttpResult foreign = lessonsOf(QStringLiteral("p1"), learners.teen);
        QCOMPARE(foreign.status, 403);
        QCOMPARE(foreign.message(), QStringLiteral("Эта тема — из курса для родителей"));
        QCOMPARE(lessonsOf(QStringLiteral("t1"), learners.parent).message(),
                 QStringLiteral("Эта тема — из курса для подростков"));
        QCOMPARE(lessonsOf(QStringLiteral("t1"), learners.worker).message(), closedForStaff);
        const HttpResult unknown
            = learners.client.get(QStringLiteral("/api/courses/999999/lessons"), learners.teen);
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.message(), QStringLiteral("Тема не найдена"));
        const HttpResult malformed
            = learners.client.get(QStringLiteral("/api/courses/1x/lessons"), learners.teen);
        QCOMPARE(malformed.status, 422);
        QCOMPARE(malformed.message(), QStringLiteral("Некорректный номер темы"));
    }

    void everyLessonRouteRefusesWhatIsNotTheLearners_data()
    {
        // Each of the six routes gets eleven rows: six refusals plus five malformed ids, 66 rows
        // in all. addRow builds the row names from the method and action.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("action"); // empty: the lesson itself
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("lesson"); // a content key, or the id as written in the path
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const QList<QPair<QByteArray, QString>> routes{
            {"GET", QString()},
            {"POST", QStringLiteral("start")},
            {"POST", QStringLiteral("complete")},
            {"POST", QStringLiteral("mark-watched")},
            {"POST", QStringLiteral("mark-watched-external")},
            {"POST", QStringLiteral("video-progress")},
        };
        const QString badId = QStringLiteral("Некорректный номер урока");
        for (const auto &[method, action] : routes) {
            const auto row = [&](const char *name, const char *who, const char *lesson, int status,
                                 const QString &message) {
                QTest::addRow("%s %s: %s", method.constData(), qPrintable(action), name)
                    << method << action << QString::fromLatin1(who) << QString::fromLatin1(lesson)
                    << status << message;
            };
            // A lesson of the other audience is refused whichever side asks.
            row("parent lesson to a teen", "teen", "p1-video", 403,
                QStringLiteral("Этот урок — из курса для родителей"));
            row("teen lesson to a parent", "parent", "t1-step", 403,
                QStringLiteral("Этот урок — из курса для подростков"));
            row("staff", "worker", "t1-step", 403, closedForStaff);
            // The teen has not completed t1-step, so the video behind it is closed and the message
            // names that step.
            row("closed lesson", "teen", "t1-video", 403,
                QStringLiteral("Сначала заверши предыдущий шаг: «Шаг 1.1»"));
            row("closed theme", "teen", "t2-video", 403, QStringLiteral("Сначала пройди тему №1"));
            // "999999" is no content key, so lesson() returns 0 and the text goes into the path
            // unchanged.
            row("unknown", "teen", "999999", 404, QStringLiteral("Урок не найден"));
            // Zero, a negative number, a fraction, a word and a number beyond 64 bits all give the
            // same 422 message.
            for (const char *malformed : {"0", "-1", "1.5", "abc", "99999999999999999999"})
                row(malformed, "teen", malformed, 422, badId);
        }
    }

    void everyLessonRouteRefusesWhatIsNotTheLearners()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, action);
        QFETCH(QString, who);
        QFETCH(QString, lesson);
        QFETCH(int, status);
        QFETCH(QString, message);
        // A refusal stores nothing (the count below shows it), so the rows share one programme.
        if (!m_untouched)
            m_untouched = std::make_unique<Learners>();
        Learners &learners = *m_untouched;
        // Turns the row's who column into one of the three signed-in credentials.
        const QByteArray token = who == QLatin1String("teen") ? learners.teen
            : who == QLatin1String("parent")                  ? learners.parent
                                                              : learners.worker;
        const qint64 known = learners.lesson(lesson);
        // Uses the lesson's id when the column holds a known key, and the column's text as written
        // otherwise.
        QString path
            = QStringLiteral("/api/lessons/%1").arg(known ? QString::number(known) : lesson);
        if (!action.isEmpty())
            path += QLatin1Char('/') + action;

        // A "{}" body is sent on every route, GET included.
        const HttpResult result = learners.client.send(method, path, QByteArray("{}"), token);
        QCOMPARE(result.status, status);
        QCOMPARE(result.message(), message);
        QSqlQuery stored = learners.backend.database().run(
            QStringLiteral("SELECT COUNT(*) FROM lesson_progress"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 0);
    }

    void lessonsOpenInOrderAndCompleteOnce()
    {
        Learners learners;
        const qint64 step = learners.lesson(QStringLiteral("t1-step"));
        const qint64 video = learners.lesson(QStringLiteral("t1-video"));
        // Starting an open lesson succeeds before anything is completed.
        QCOMPARE(learners.act(learners.teen, step, QStringLiteral("start")).status, 200);

        const HttpResult done = learners.act(learners.teen, step, QStringLiteral("complete"));
        QCOMPARE(done.status, 200);
        // The whole answer is compared, so any extra field makes this fail. The rewards are the
        // seed's 20 XP and 10 points.
        QCOMPARE(done.json(),
                 (QJsonObject{{QStringLiteral("xp_earned"), 20},
                              {QStringLiteral("points_earned"), 10},
                              {QStringLiteral("message"), QStringLiteral("Урок пройден!")},
                              {QStringLiteral("theme_completed"), false},
                              {QStringLiteral("is_last_theme"), false}}));
        QCOMPARE(learners.teenLesson(step).value(QStringLiteral("completed")), QJsonValue(1));
        // Completing the step unlocks the video that follows it.
        QCOMPARE(learners.teenLesson(video).value(QStringLiteral("is_unlocked")), QJsonValue(true));

        // Steps repeat (the parents' steps report each finish again); nothing more is earned.
        const HttpResult again = learners.act(learners.teen, step, QStringLiteral("complete"));
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json().value(QStringLiteral("xp_earned")), QJsonValue(0));
        QCOMPARE(again.json().value(QStringLiteral("points_earned")), QJsonValue(0));
        QCOMPARE(again.json().value(QStringLiteral("message")),
                 QJsonValue(QStringLiteral("Урок уже пройден")));
        // A completed step can still be started again.
        QCOMPARE(learners.act(learners.teen, step, QStringLiteral("start")).status, 200);

        // A video lesson is completed by watching, a step has nothing to watch.
        const HttpResult skipped = learners.act(learners.teen, video, QStringLiteral("complete"));
        QCOMPARE(skipped.status, 422);
        QCOMPARE(skipped.message(),
                 QStringLiteral("Этот урок засчитывается после просмотра видео"));
        for (const QString &action :
             {QStringLiteral("mark-watched"), QStringLiteral("mark-watched-external"),
              QStringLiteral("video-progress")}) {
            const HttpResult refused = learners.act(learners.teen, step, action);
            QCOMPARE(refused.status, 422);
            QCOMPARE(refused.message(), QStringLiteral("У этого урока нет видео"));
        }
    }

    void videoProgressCompletesAtNinetyPercent_data()
    {
        // The reports column is a flat list of position and duration pairs. The rows cover a
        // position just short of 90 %, one at it, one past the end, 9 seconds of a 10-second
        // video, and a duration of 0, which never completes.
        QTest::addColumn<QList<int>>("reports"); // position, duration, position, duration, …
        QTest::addColumn<bool>("completes");
        QTest::newRow("below the share") << QList<int>{89, 100} << false;
        QTest::newRow("at the share") << QList<int>{90, 100} << true;
        QTest::newRow("past the end") << QList<int>{130, 100} << true;
        QTest::newRow("short video, rounding up") << QList<int>{9, 10} << true;
        QTest::newRow("unknown duration") << QList<int>{600, 0} << false;
        // The furthest position counts, whatever order reports arrive in.
        QTest::newRow("seek back after the share") << QList<int>{95, 100, 10, 100} << true;
        QTest::newRow("never far enough") << QList<int>{50, 100, 80, 100} << false;
    }

    void videoProgressCompletesAtNinetyPercent()
    {
        QFETCH(QList<int>, reports);
        QFETCH(bool, completes);
        Learners learners;
        const qint64 video = learners.lesson(QStringLiteral("t1-video"));
        // The step must be completed first, or the video would be closed and every report refused.
        QCOMPARE(learners
                     .act(learners.teen, learners.lesson(QStringLiteral("t1-step")),
                          QStringLiteral("complete"))
                     .status,
                 200);

        int autoCompletions = 0;
        for (qsizetype i = 0; i < reports.size(); i += 2) {
            // reports.at(i + 1) is the duration paired with position reports.at(i). Every row has
            // an even length.
            const HttpResult answer = learners.progress(video, reports.at(i), reports.at(i + 1));
            QCOMPARE(answer.status, 200);
            // can_mark_watched stays false in every answer, before and after completion.
            QCOMPARE(answer.json().value(QStringLiteral("can_mark_watched")), QJsonValue(false));
            if (answer.json().value(QStringLiteral("auto_completed")).toBool()) {
                ++autoCompletions;
                // The reward is the seed's 25 XP and 5 points. The video is theme 1's last lesson,
                // so the theme counts as finished in the same answer.
                QCOMPARE(answer.json().value(QStringLiteral("xp_earned")), QJsonValue(25));
                QCOMPARE(answer.json().value(QStringLiteral("points_earned")), QJsonValue(5));
                QCOMPARE(answer.json().value(QStringLiteral("theme_completed")), QJsonValue(true));
            }
        }
        // At most one report completes the lesson. In the seek-back row, 95 completes it and the
        // later 10 earns nothing more.
        QCOMPARE(autoCompletions, completes ? 1 : 0);
        const QJsonObject lesson = learners.teenLesson(video);
        QCOMPARE(lesson.value(QStringLiteral("completed")), QJsonValue(completes ? 1 : 0));
        QCOMPARE(lesson.value(QStringLiteral("video_watched")), QJsonValue(completes));

        // mark-watched completes only what was watched, and the answer is the same either way.
        const HttpResult marked
            = learners.act(learners.teen, video, QStringLiteral("mark-watched"));
        // After completion mark-watched answers 200 with no further XP. Before it, the answer is
        // 422 naming the 90 % share.
        if (completes) {
            QCOMPARE(marked.status, 200);
            QCOMPARE(marked.json().value(QStringLiteral("xp_earned")), QJsonValue(0));
        } else {
            QCOMPARE(marked.status, 422);
            QCOMPARE(marked.message(),
                     QStringLiteral("Видео ещё не досмотрено: урок засчитывается, "
                                    "когда просмотрено 90 % ролика"));
        }
    }

    // The program's offline queue sends reports late, out of order and again when an answer
    // was lost: none of them may move the furthest position back or pay the reward twice.
    void lateAndRepeatedReportsNeitherGoBackNorPayTwice()
    {
        Learners learners;
        const qint64 video = learners.openFirstVideo();
        // Reads the stored furthest position straight from the database, or -1 when the video has
        // no progress row.
        const auto furthest = [&] {
            QSqlQuery query = learners.backend.database().run(
                QStringLiteral("SELECT furthest_second FROM lesson_progress WHERE lesson_id = ?"),
                {video});
            return query.next() ? query.value(0).toInt() : -1;
        };

        // After 50, 80, 30, 80 and 0 the stored value is still 80. The maximum is kept, not the
        // latest report.
        for (const int position : {50, 80, 30, 80, 0})
            QCOMPARE(learners.progress(video, position, 100).status, 200);
        QCOMPARE(furthest(), 80);

        int autoCompletions = 0;
        int xp = 0;
        // 95 crosses the share, the repeated 95s pay nothing, and 60 does not lower the stored
        // position.
        for (const int position : {95, 95, 60, 95}) {
            const HttpResult answer = learners.progress(video, position, 100);
            QCOMPARE(answer.status, 200);
            autoCompletions += answer.json().value(QStringLiteral("auto_completed")).toBool();
            xp += answer.json().value(QStringLiteral("xp_earned")).toInt();
        }
        QCOMPARE(autoCompletions, 1);
        QCOMPARE(xp, 25);
        QCOMPARE(furthest(), 95);
        QSqlQuery stored = learners.backend.database().run(
            QStringLiteral("SELECT SUM(xp_earned), SUM(points_earned) FROM lesson_progress"));
        QVERIFY(stored.next());
        // The 45 XP are the step's 20 plus the video's 25. The 15 points are 10 plus 5.
        QCOMPARE(stored.value(0).toInt(), 45);
        QCOMPARE(stored.value(1).toInt(), 15);
    }

    // One group may hold several reports of a learner on one lesson, late ones among them: they
    // are one row, whose furthest position each of them is answered with.
    void oneGroupKeepsTheFurthestOfALearnersReports()
    {
        Learners learners;
        const Database &database = learners.backend.database();
        const qint64 video = learners.openFirstVideo();
        const qint64 otherVideo = learners.lesson(QStringLiteral("t2-video"));
        // The teen's user id is taken from the step's progress row, the one row openFirstVideo
        // left.
        QSqlQuery owner = database.run(
            QStringLiteral("SELECT user_id FROM lesson_progress WHERE lesson_id = ?"),
            {learners.lesson(QStringLiteral("t1-step"))});
        QVERIFY(owner.next());
        const qint64 teen = owner.value(0).toLongLong();
        const QDateTime now = QDateTime::currentDateTimeUtc();

        const ProgressStore store(database);
        // The first batch stores 30. The second batch holds three more reports for the same video
        // (70, 20, 60) and one for the other video.
        store.recordPositions({{teen, video, 30, 100, now}});
        const QList<WatchedPosition> stored
            = store.recordPositions({{teen, video, 70, 100, now},
                                     {teen, otherVideo, 10, 50, now},
                                     {teen, video, 20, 100, now},
                                     {teen, video, 60, 100, now}});
        // One entry comes back per report, in input order. Entries 0, 2 and 3 all give 70, the
        // furthest of 30, 70, 20 and 60, whatever order they arrived in.
        QCOMPARE(stored.size(), 4);
        for (const int i : {0, 2, 3}) {
            QCOMPARE(stored.at(i).furthestSecond, 70);
            QCOMPARE(stored.at(i).durationSeconds, 100);
        }
        QCOMPARE(stored.at(1).furthestSecond, 10);
        QCOMPARE(stored.at(1).durationSeconds, 50);
        // Only two rows have a positive position: one for the other video (10) and one for the
        // video (70), despite four reports on it.
        QSqlQuery rows = database.run(QStringLiteral(
            "SELECT lesson_id, furthest_second FROM lesson_progress WHERE furthest_second > 0 "
            "ORDER BY furthest_second"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toLongLong(), otherVideo);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toLongLong(), video);
        QCOMPARE(rows.value(1).toInt(), 70);
        QVERIFY(!rows.next());
    }

    void videoProgressRefusesBrokenReports_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        // Both messages state the accepted range: whole seconds from 0 to 86400.
        const QString position
            = QStringLiteral("Позиция видео должна быть числом секунд от 0 до 86400");
        const QString duration
            = QStringLiteral("Длительность видео должна быть числом секунд от 0 до 86400");
        // An Undefined argument leaves that field out of the body altogether.
        const auto report = [](const QJsonValue &position, const QJsonValue &duration) {
            QJsonObject body;
            if (!position.isUndefined())
                body.insert(QStringLiteral("position_sec"), position);
            if (!duration.isUndefined())
                body.insert(QStringLiteral("duration_sec"), duration);
            return body;
        };
        QTest::newRow("no position") << report(QJsonValue::Undefined, 100) << position;
        QTest::newRow("negative position") << report(-1, 100) << position;
        // A position given as text is refused even though the text is a number.
        QTest::newRow("position as text") << report(QStringLiteral("12"), 100) << position;
        QTest::newRow("position beyond a day") << report(86401, 100) << position;
        QTest::newRow("no duration") << report(10, QJsonValue::Undefined) << duration;
        QTest::newRow("duration beyond a day") << report(10, 1e12) << duration;
    }

    void videoProgressRefusesBrokenReports()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        Learners learners;
        // These are sent as the parent to p1-video, the first parent lesson, so nothing has to be
        // completed beforehand.
        const HttpResult answer
            = learners.act(learners.parent, learners.lesson(QStringLiteral("p1-video")),
                           QStringLiteral("video-progress"), body);
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.message(), message);
    }

    void externalWatchNamesItsSource()
    {
        Learners learners;
        const qint64 video = learners.lesson(QStringLiteral("p1-video"));
        // The source field is checked against a fixed name. finishFirstTheme sends no source at
        // all and succeeds, so only an unknown value is refused.
        const HttpResult unknown
            = learners.act(learners.parent, video, QStringLiteral("mark-watched-external"),
                           {{QStringLiteral("source"), QStringLiteral("../../etc")}});
        QCOMPARE(unknown.status, 422);
        QCOMPARE(unknown.message(),
                 QStringLiteral("Неизвестный способ просмотра видео: ожидается «browser»"));
        const HttpResult watched
            = learners.act(learners.parent, video, QStringLiteral("mark-watched-external"),
                           {{QStringLiteral("source"), QStringLiteral("browser")}});
        QCOMPARE(watched.status, 200);
        QCOMPARE(watched.json().value(QStringLiteral("message")),
                 QJsonValue(QStringLiteral("Урок пройден!")));
        // Watching the video in the browser opens the parent test that follows it.
        QCOMPARE(learners
                     .act(learners.parent, learners.lesson(QStringLiteral("p1-test")),
                          QStringLiteral("start"))
                     .status,
                 200);
    }

    void nextThemeOpensOnTheNextCalendarDay()
    {
        Learners learners;
        // Finished late in the evening: the next theme opens at midnight, not a day later.
        learners.setProgrammeTime(0, QTime(23, 0));
        learners.finishFirstTheme();
        QCOMPARE(learners.teenCourse(0).value(QStringLiteral("theme_complete")), QJsonValue(true));

        const qint64 nextLesson = learners.lesson(QStringLiteral("t2-video"));
        // At 23:50 on the same day both the course list and starting a lesson give the same
        // refusal.
        learners.setProgrammeTime(0, QTime(23, 50));
        QCOMPARE(learners.teenCourse(1).value(QStringLiteral("unlock_message")),
                 QJsonValue(opensTomorrow));
        const HttpResult waiting = learners.act(learners.teen, nextLesson, QStringLiteral("start"));
        QCOMPARE(waiting.status, 403);
        QCOMPARE(waiting.message(), opensTomorrow);

        // At 00:10 the next day the theme is open, and its unlock_message is gone.
        learners.setProgrammeTime(1, QTime(0, 10));
        const QJsonObject opened = learners.teenCourse(1);
        QCOMPARE(opened.value(QStringLiteral("is_unlocked")), QJsonValue(true));
        QVERIFY(!opened.contains(QStringLiteral("unlock_message")));
        QCOMPARE(learners.act(learners.teen, nextLesson, QStringLiteral("start")).status, 200);
        // The finished theme stays open for review.
        QCOMPARE(learners.teenCourse(0).value(QStringLiteral("is_unlocked")), QJsonValue(true));
    }

    void lastThemeIsReportedOnce()
    {
        Learners learners;
        // Theme 1 is finished at noon on day 0, so theme 2 opens by noon on day 1.
        learners.setProgrammeTime(0, QTime(12, 0));
        learners.finishFirstTheme();
        learners.setProgrammeTime(1, QTime(12, 0));
        // Watching t2's video to its end does not finish the theme, because t2-step comes after
        // it.
        QCOMPARE(learners.progress(learners.lesson(QStringLiteral("t2-video")), 60, 60)
                     .json()
                     .value(QStringLiteral("theme_completed")),
                 QJsonValue(false));

        const qint64 last = learners.lesson(QStringLiteral("t2-step"));
        const QJsonObject finished
            = learners.act(learners.teen, last, QStringLiteral("complete")).json();
        // The step finishes theme 2, the last teen theme with lessons, so is_last_theme is set as
        // well.
        QCOMPARE(finished.value(QStringLiteral("theme_completed")), QJsonValue(true));
        QCOMPARE(finished.value(QStringLiteral("is_last_theme")), QJsonValue(true));
        QCOMPARE(finished.value(QStringLiteral("message")),
                 QJsonValue(QStringLiteral("Тема пройдена!")));
        const QJsonObject repeated
            = learners.act(learners.teen, last, QStringLiteral("complete")).json();
        // Completing the step again reports neither flag, so the finish is reported only once.
        QCOMPARE(repeated.value(QStringLiteral("theme_completed")), QJsonValue(false));
        QCOMPARE(repeated.value(QStringLiteral("is_last_theme")), QJsonValue(false));

        const QJsonObject ambassador
            = learners.client.get(QStringLiteral("/api/courses"), learners.teen)
                  .json()
                  .value(QStringLiteral("ambassador"))
                  .toObject();
        // themes_completed reaches 2, the themes_total shown earlier, because theme 3 has no
        // lessons.
        QCOMPARE(ambassador.value(QStringLiteral("themes_completed")), QJsonValue(2));
        QCOMPARE(ambassador.value(QStringLiteral("all_complete")), QJsonValue(true));
    }

    void requestsSideBySideOnTwoInstancesGrantOnce()
    {
        Learners learners;
        // Two more server processes run on the backend's own database, beside the backend itself.
        const QStringList arguments{QStringLiteral("--db"), learners.backend.databaseAddress(),
                                    QStringLiteral("--port"), QStringLiteral("0")};
        ServerProcess first(arguments);
        ServerProcess second(arguments);
        QVERIFY2(first.isListening() && second.isListening(),
                 qPrintable(first.output() + second.output()));
        HttpClient clients[] = {HttpClient(first.port()), HttpClient(second.port())};

        // The last lesson of the theme, asked for by every route that completes it at once.
        const qint64 video = learners.openFirstVideo();
        // A report at 100 of 100 seconds passes the completion share.
        const QByteArray watchedToTheEnd = R"({"position_sec": 100, "duration_sec": 100})";
        QList<QNetworkReply *> replies;
        // Even-numbered requests go to the first process as mark-watched-external. Odd-numbered
        // ones go to the second as video-progress. Twelve are started before any is awaited.
        for (int i = 0; i < 12; ++i) {
            const bool external = i % 2 == 0;
            replies.append(
                clients[i % 2].start("POST",
                                     QStringLiteral("/api/lessons/%1/%2")
                                         .arg(video)
                                         .arg(external ? QStringLiteral("mark-watched-external")
                                                       : QStringLiteral("video-progress")),
                                     external ? QByteArray("{}") : watchedToTheEnd, learners.teen));
        }
        int xp = 0;
        int themeFinishes = 0;
        for (QNetworkReply *reply : replies) {
            const HttpResult answer = HttpClient::awaitReply(reply);
            QCOMPARE(answer.status, 200);
            xp += answer.json().value(QStringLiteral("xp_earned")).toInt();
            themeFinishes += answer.json().value(QStringLiteral("theme_completed")).toBool();
        }
        // Only one of the twelve answers pays the video's 25 XP and reports the theme finished.
        // The stored totals are the same 45 and 15 as after a single completion.
        QCOMPARE(xp, 25);
        QCOMPARE(themeFinishes, 1);
        QSqlQuery stored = learners.backend.database().run(
            QStringLiteral("SELECT SUM(xp_earned), SUM(points_earned) FROM lesson_progress"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 45);
        QCOMPARE(stored.value(1).toInt(), 15);
    }

    void clockCommandMovesTheCalendarForEveryInstance()
    {
        TestBackend backend;
        const ProgrammeClock clock(backend.database());
        const QDateTime before = clock.now();
        // The command runs as a separate process against the same database. The shift shows up in
        // this process's ProgrammeClock, so any instance reading that database sees it. The
        // 60-second margin covers the time the command takes.
        const CommandRun shifted = runServerCommand(
            {QStringLiteral("clock"), QStringLiteral("shift"), QStringLiteral("--db"),
             backend.databaseAddress(), QStringLiteral("--hours"), QStringLiteral("24")});
        QCOMPARE(shifted.exitCode, 0);
        const qint64 moved = before.secsTo(clock.now());
        QVERIFY2(moved >= 24 * 3600 && moved < 24 * 3600 + 60, qPrintable(QString::number(moved)));

        const CommandRun refused = runServerCommand(
            {QStringLiteral("clock"), QStringLiteral("shift"), QStringLiteral("--db"),
             backend.databaseAddress(), QStringLiteral("--hours"), QStringLiteral("завтра")});
        // A non-numeric --hours makes the command exit with code 1 and an error naming that
        // option.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.errors.contains(QStringLiteral("--hours")), qPrintable(refused.errors));
    }

    void seedBuildsBothProgrammesOnce()
    {
        TestBackend backend;
        const QDir seed(QStringLiteral(TIVOLA_SEED_DIR));
        // The programme seed is loaded twice, with an operator's title edit in between. The counts
        // of 12 and 6 show nothing was duplicated, and the kept title shows the second load does
        // not overwrite existing themes.
        addMissingCourses(readCourseSeed(seed), backend.database());
        backend.database().run(QStringLiteral("UPDATE courses SET title = 'Правка оператора' "
                                              "WHERE order_index = 1 AND audience = 'teen'"));
        addMissingCourses(readCourseSeed(seed), backend.database());

        const CourseCatalog catalog(backend.database());
        const QList<CourseContent> teen = catalog.programme(Audience::Teen);
        const QList<CourseContent> parent = catalog.programme(Audience::Parent);
        QCOMPARE(teen.size(), 12);
        QCOMPARE(parent.size(), 6);
        QCOMPARE(teen.first().title, QStringLiteral("Правка оператора"));

        // Videos are named <audience>/lesson_<theme, two digits>_<video in the theme>.mp4.
        for (const QList<CourseContent> &programme : {teen, parent}) {
            for (const CourseContent &course : programme) {
                // Every theme of both programmes has at least two lessons and at least one video.
                QVERIFY(course.lessons.size() >= 2);
                int videos = 0;
                for (const LessonContent &lesson : course.lessons) {
                    if (!lesson.hasVideo())
                        continue;
                    // Videos are numbered within their theme. For example, the second video of
                    // theme 3 must be lesson_03_2.mp4.
                    QCOMPARE(lesson.videoFile,
                             QStringLiteral("lesson_%1_%2.mp4")
                                 .arg(course.orderIndex, 2, 10, QLatin1Char('0'))
                                 .arg(++videos));
                }
                QVERIFY2(videos >= 1, qPrintable(course.title));
            }
        }
        // Every parent theme must contain each of these four interactive kinds at least once.
        const QStringList interactive{QStringLiteral("summary"), QStringLiteral("test"),
                                      QStringLiteral("trainer"), QStringLiteral("reflection")};
        for (const CourseContent &course : parent) {
            QStringList kinds;
            for (const LessonContent &lesson : course.lessons)
                kinds.append(lesson.kind);
            for (const QString &kind : interactive)
                QVERIFY2(kinds.contains(kind), qPrintable(course.title + QLatin1Char(' ') + kind));
        }
    }

    void seedRefusesContentItCannotServe_data()
    {
        QTest::addColumn<QByteArray>("lesson");
        QTest::addColumn<QString>("problem");
        // Each row's fragment completes the single lesson written below. problem is a substring
        // the SeedError message must contain.
        QTest::newRow("unknown kind") << QByteArray(R"("kind": "lecture", "xp_reward": 1)")
                                      << QStringLiteral("неизвестный вид урока");
        QTest::newRow("video outside the folder")
            << QByteArray(R"("video": "../secret.mp4", "xp_reward": 1)")
            << QStringLiteral("должно быть именем");
        QTest::newRow("video lesson without video")
            << QByteArray(R"("kind": "video_lesson", "xp_reward": 1)")
            << QStringLiteral("не указано видео");
        QTest::newRow("negative reward")
            << QByteArray(R"("kind": "test", "xp_reward": -5)") << QStringLiteral("xp_reward");
    }

    void seedRefusesContentItCannotServe()
    {
        QFETCH(QByteArray, lesson);
        QFETCH(QString, problem);
        QTemporaryDir seed;
        QFile file(seed.filePath(QStringLiteral("courses.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Raw-string JSON. The row's fragment and the closing braces are appended after
        // points_reward, so the fragment must not start with a comma.
        file.write(R"({"teen": [{"key": "a", "title": "Тема", "description": "О теме",
                   "lessons": [{"key": "a-1", "title": "Урок", "points_reward": 1, )"
                   + lesson + "}]}]}");
        file.close();
        // readCourseSeed must throw SeedError. If it returns normally, the row fails.
        try {
            readCourseSeed(QDir(seed.path()));
            QFAIL("the seed was accepted");
        } catch (const SeedError &error) {
            QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
        }
    }

    // Releases the shared Learners after every test has run, so it lives through all the rows that
    // use it.
    void cleanupTestCase() { m_untouched.reset(); }

private:
    // Built lazily by everyLessonRouteRefusesWhatIsNotTheLearners and shared by all its rows.
    std::unique_ptr<Learners> m_untouched;
};

// Builds main without a GUI application object. The moc include compiles the Q_OBJECT class
// defined in this source file.
QTEST_GUILESS_MAIN(LearningTest)
#include "tst_learning.moc"
