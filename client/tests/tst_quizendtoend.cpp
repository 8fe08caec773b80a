/*
 * Runs the quiz flow end to end against a real server process started once for the run with the
 * seed directory. Each test gets a fresh installation pointed at that server, logs in as the demo
 * teen, and meets the lesson's unlock conditions through the API. It then drives
 * LessonDetailScreenModel and QuizScreenModel as the screens would. The right answers come from
 * the same seed quizzes.json the server loaded, so no letters are hard-coded. A dialog hook
 * installed for the whole run records every mascot message and answers it on a queued call, so
 * praise can be counted across both attempts.
 */
#include "ServerFixture.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/Routes.h"
#include "screens/education/LessonDetailScreenModel.h"
#include "screens/education/QuizScreenModel.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "utils/AwaitTask.h"
#include "widgets/mascot/MascotCelebration.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The demo teen of the seed files takes the first lesson's quiz against the real server: the
// lesson is completed, the quiz button opens the quiz, the right answers earn the points once,
// and a second run earns nothing with the server's note.
class QuizEndToEndTest : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase and reset in cleanupTestCase, so one server process serves every
    // test.
    std::unique_ptr<ServerFixture> m_server;
    std::unique_ptr<TestInstallation> m_installation;
    // Filled by the dialog hook connected in initTestCase, in the order the dialogs arrive.
    QStringList m_praise;

    // The right letters of a seeded quiz, as its authors wrote them.
    static QList<int> rightOptions(qint64 quizId)
    {
        QFile file(QStringLiteral(TIVOLA_SEED_DIR "/quizzes.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<int> options;
        for (const QJsonValue &quiz : QJsonDocument::fromJson(file.readAll()).array()) {
            if (quiz.toObject().value("id").toInteger() != quizId)
                continue;
            for (const QJsonValue &question : quiz.toObject().value("questions").toArray())
                options.append(question.toObject().value("answer").toString().front().unicode()
                               - u'a');
        }
        return options;
    }

    // The quiz as the lesson's button opens it, answered and sent.
    std::unique_ptr<QuizScreenModel> takeQuiz(LessonDetailScreenModel &lesson,
                                              const QList<int> &options)
    {
        // openQuiz pushes the quiz route; reading it back from the stack carries the quiz id
        // exactly as the real button passes it.
        lesson.openQuiz();
        const Navigator::Route route = Navigator::instance()->stack().last();
        auto quiz = std::make_unique<QuizScreenModel>();
        quiz->setRouteId(route.id);
        quiz->setQuizId(route.properties.value(QStringLiteral("quizId")));
        awaitTask(quiz->runLoad());
        // A question count that differs from the supplied answers returns the quiz unsent, so the
        // caller's showingResult check fails instead of answering the wrong questions.
        if (quiz->questionCount() != options.size())
            return quiz;
        for (const int option : options) {
            quiz->choose(option);
            // The last question is not advanced, so its choice is still current when runSubmit
            // sends the answers.
            if (quiz->currentIndex() + 1 < quiz->questionCount())
                quiz->advance();
        }
        awaitTask(quiz->runSubmit());
        return quiz;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerFixture>(QStringList{"--seed", TIVOLA_SEED_DIR});
        QVERIFY(m_server->start());
        // The hook's context is the test object, so it lives for the whole run rather than one
        // test.
        connect(Navigator::instance(), &Navigator::dialogRequested, this,
                [this](quint64 id, const QUrl &, const QVariantMap &properties) {
                    m_praise.append(properties.value(QStringLiteral("message")).toString());
                    QMetaObject::invokeMethod(
                        Navigator::instance(), [id] { Navigator::instance()->answerDialog(id); },
                        Qt::QueuedConnection);
                });
    }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<TestInstallation>();
        // The installation must point at the server before ApiService::init is awaited; only then
        // are API calls made.
        m_installation->useServer(m_server->baseUrl());
        awaitTask(ApiService::init());
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
        Navigator::instance()->reset();
    }

    void cleanupTestCase() { m_server.reset(); }

    void demoTeenPassesTheFirstLessonQuizOnce()
    {
        const QString email = QStringLiteral("teen@demo.tivola.ru");
        awaitTask(AuthService::login(email, m_server->demoPassword(email)));
        QVERIFY(AuthService::isTeen());
        Navigator::instance()->clearAndShow(Routes::mainShell);

        // Theme 1: a step, then two videos watched to the end; the last one has quiz 1.
        const QJsonArray lessons
            = awaitTask(ApiService::get(QStringLiteral("/courses/%1/lessons")
                                            .arg(awaitTask(ApiService::get("/courses"))
                                                     .value("courses")
                                                     .toArray()
                                                     .first()
                                                     .toObject()
                                                     .value("id")
                                                     .toInteger())))
                  .value("lessons")
                  .toArray();
        // The first course must hold three lessons. The first is completed directly, and the other
        // two report a position equal to their duration.
        QCOMPARE(lessons.size(), 3);
        awaitTask(ApiService::post(
            QStringLiteral("/lessons/%1/complete").arg(lessons.at(0)["id"].toInteger()), {}));
        for (const int index : {1, 2}) {
            awaitTask(ApiService::post(QStringLiteral("/lessons/%1/video-progress")
                                           .arg(lessons.at(index)["id"].toInteger()),
                                       {{"position_sec", 600}, {"duration_sec", 600}}));
        }
        const QJsonObject quizLesson = lessons.at(2).toObject();
        QCOMPARE(quizLesson.value("quiz_id").toInteger(), 1);

        LessonDetailScreenModel lesson;
        lesson.setRouteId(Navigator::instance()->push(Routes::lessonDetail));
        lesson.setLessonId(quizLesson.value("id").toInteger());
        // The lesson model takes its ids from the lesson list, not from route properties.
        lesson.setHasQuiz(quizLesson.value("has_quiz").toBool());
        lesson.setQuizId(quizLesson.value("quiz_id").toInteger());
        awaitTask(lesson.runLoad());
        // Both hold only once the steps above were accepted by the server.
        QVERIFY(lesson.completed());
        QVERIFY(lesson.quizVisible());

        const QList<int> right = rightOptions(1);
        // Five questions, so all right gives 100 and one wrong gives 80.
        QCOMPARE(right.size(), 5);
        const auto passed = takeQuiz(lesson, right);
        QVERIFY(passed->showingResult());
        QCOMPARE(passed->result().percent, 100);
        QCOMPARE(passed->result().pointsLine(), QStringLiteral("+15 баллов"));
        QVERIFY(!passed->result().showsMessage());
        QCOMPARE(passed->result().answers.size(), 5);
        QVERIFY(!passed->result().answers.first().explanation.isEmpty());
        // The praise dialog arrives asynchronously, so QTRY waits for exactly one message.
        QTRY_COMPARE(m_praise, QStringList{MascotCelebration::testPassedMessage(100).text});
        // Closing pops the quiz route, leaving the lesson detail on top for the second attempt.
        passed->close();
        QCOMPARE(Navigator::instance()->currentRoute(), Routes::lessonDetail);

        // Again, one answer wrong this time: scored, but the points were given already.
        QList<int> oneWrong = right;
        // (x + 1) % 4 moves to the next letter and wraps the last option back to the first, so the
        // first answer is always wrong.
        oneWrong[0] = (oneWrong[0] + 1) % 4;
        const auto again = takeQuiz(lesson, oneWrong);
        QVERIFY(again->showingResult());
        QCOMPARE(again->result().percent, 80);
        QVERIFY(again->result().showsMessage());
        QCOMPARE(again->result().message,
                 QStringLiteral("Баллы за этот тест уже начислены — за повторное прохождение они "
                                "не добавляются"));
        // A short wait gives any queued praise dialog time to arrive; the count must still be the
        // single one from the first pass.
        QTest::qWait(50);
        QCOMPARE(m_praise.size(), 1);
    }
};

QTEST_GUILESS_MAIN(QuizEndToEndTest)
#include "tst_quizendtoend.moc"
