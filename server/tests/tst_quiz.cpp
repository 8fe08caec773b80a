// Lesson quizzes over HTTP against the real backend: who may see and submit a quiz when, that the
// right answers stay on the server until a submission, scoring, the reward granted once (also
// when submissions reach two server processes side by side), the checks on submitted answers,
// and the seed of the quizzes.

#include "HttpClient.h"
#include "ServerProcess.h"
#include "TestBackend.h"

#include "learning/CourseCatalog.h"
#include "learning/LearningRules.h"
#include "learning/QuizStore.h"
#include "seed/CourseSeed.h"
#include "seed/QuizSeed.h"
#include "seed/SeedError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One teen theme whose second lesson has quiz 7 (open once the first lesson is done), a parent
// lesson with quiz 9, and quiz 8 that no lesson names.
const QByteArray coursesSeed = R"({
    "teen": [
        {"key": "t1", "title": "Тема", "description": "Описание", "lessons": [
            {"key": "t1-step", "title": "Шаг", "kind": "summary",
             "xp_reward": 20, "points_reward": 10},
            {"key": "t1-video", "title": "Видео", "video": "lesson_01_1.mp4",
             "xp_reward": 20, "points_reward": 10, "quiz_id": 7}]}
    ],
    "parent": [
        {"key": "p1", "title": "Тема для родителей", "description": "Описание", "lessons": [
            {"key": "p1-step", "title": "Шаг", "kind": "summary",
             "xp_reward": 0, "points_reward": 0, "quiz_id": 9}]}
    ]
})";

// Tests lesson quizzes over HTTP. The Learners fixture writes a small course and quiz seed into a
// temporary folder, loads it into a fresh TestBackend and signs in a teen, a parent and a social
// worker, whose tokens the tests pass to the client. openTheQuizLesson completes the first teen
// lesson, which makes quiz 7 available. Tests fetch the questions to learn their ids, key the
// answers by those ids, submit them, and count grants straight from quiz_rewards. One test points
// two extra server processes at the same database, and the last two load the real seed and check
// that SeedError rejects malformed quiz files. question builds each seed entry with four options
// and an explanation made from its text, which the scoring test matches later.
QByteArray question(const char *text, const char *answer)
{
    return QByteArrayLiteral(R"({"question": ")") + text
        + R"(", "options": ["А", "Б", "В", "Г"], "answer": ")" + answer
        + R"(", "explanation": "Потому что )" + text + R"("})";
}

// Quiz 7 has three questions with the answers b, d and a and pays 15 points. Quiz 8 has one
// question and pays 5. Quiz 9 has one question with answer c and pays 0. Tests depend on these
// counts and rewards.
const QByteArray quizzesSeed = "[{\"id\": 7, \"title\": \"Тест урока\", \"points_reward\": 15, "
                               "\"questions\": ["
    + question("первый", "b") + "," + question("второй", "d") + "," + question("третий", "a")
    + "]}, {\"id\": 8, \"title\": \"Ничей\", \"points_reward\": 5, \"questions\": ["
    + question("один", "a")
    + "]}, {\"id\": 9, \"title\": \"Родительский\", "
      "\"points_reward\": 0, \"questions\": ["
    + question("один", "c") + "]}]";

// qFatal ends the whole run if the file cannot be opened or is written short, because every check
// after a broken seed would be meaningless.
void writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test seed");
}

// A backend with the seed above, a teen, a parent and a social worker signed in.
class Learners
{
public:
    // client is built from backend.port() in the initializer list, which works only because
    // backend is declared above client and is therefore constructed first.
    Learners()
        : client(backend.port())
    {
        // The temporary folder is deleted when the constructor returns; the seed files are needed
        // only while readCourseSeed and readQuizSeed run.
        QTemporaryDir seed;
        writeFile(seed, QStringLiteral("courses.json"), coursesSeed);
        writeFile(seed, QStringLiteral("quizzes.json"), quizzesSeed);
        addMissingCourses(readCourseSeed(QDir(seed.path())), backend.database());
        addMissingQuizzes(readQuizSeed(QDir(seed.path())), backend.database());
        // Each signedIn call returns the bearer token that the tests later pass to the client.
        teen = backend.signedIn(QStringLiteral("teen@x.example"), Role::Teen);
        parent = backend.signedIn(QStringLiteral("parent@x.example"), Role::Parent);
        worker = backend.signedIn(QStringLiteral("worker@x.example"), Role::SocialWorker);
    }

    // Finds the first teen lesson by its content key and completes it as the teen. The quiz lesson
    // becomes open only after that step is done.
    void openTheQuizLesson()
    {
        QSqlQuery query = backend.database().run(
            QStringLiteral("SELECT id FROM lessons WHERE content_key = 't1-step'"));
        QVERIFY(query.next());
        const qint64 lessonId = query.value(0).toLongLong();
        // An unfinished read keeps the server's connection on an old snapshot: a write by the
        // mail sender's connection meanwhile would make the lesson's write fail as locked.
        query.finish();
        QCOMPARE(
            client
                .send("POST", QStringLiteral("/api/lessons/%1/complete").arg(lessonId), "{}", teen)
                .status,
            200);
    }

    // If the server refuses the request, the missing "questions" value converts to an empty array.
    QJsonArray questions(qint64 quizId = 7)
    {
        return client.get(QStringLiteral("/api/quizzes/%1").arg(quizId), teen)
            .json()
            .value(QStringLiteral("questions"))
            .toArray();
    }

    // The letters keyed by the ids of quiz 7's questions, in their order.
    QJsonObject answers(const QList<const char *> &letters)
    {
        // The questions are fetched from the server because the seed gives them no ids, so the ids
        // exist only in the database.
        const QJsonArray asked = questions();
        QJsonObject answers;
        // The letters are paired with the questions in the order the server lists them.
        for (qsizetype i = 0; i < letters.size(); ++i) {
            answers.insert(
                QString::number(asked.at(i).toObject().value(QStringLiteral("id")).toInteger()),
                QString::fromLatin1(letters.at(i)));
        }
        return answers;
    }

    // Wraps the answers as the "answers" member of a compact JSON body and posts it with the given
    // token.
    HttpResult submit(const QByteArray &token, const QJsonValue &answers, qint64 quizId = 7)
    {
        return client.send("POST", QStringLiteral("/api/quizzes/%1/submit").arg(quizId),
                           QJsonDocument(QJsonObject{{QStringLiteral("answers"), answers}})
                               .toJson(QJsonDocument::Compact),
                           token);
    }

    // Counts the rows in quiz_rewards, one row for each reward granted.
    int storedRewards()
    {
        QSqlQuery query
            = backend.database().run(QStringLiteral("SELECT COUNT(*) FROM quiz_rewards"));
        query.next();
        return query.value(0).toInt();
    }

    // Must stay declared before client, which reads its port during construction.
    TestBackend backend;
    HttpClient client;
    // Bearer tokens of the three signed-in users, used to choose who makes a call.
    QByteArray teen;
    QByteArray parent;
    QByteArray worker;
};

// POST sends an empty answers object. The expected messages are all about access, so access must
// be checked before the answers are.
HttpResult call(Learners &learners, const QByteArray &method, const QString &path,
                const QByteArray &token)
{
    return method == "GET" ? learners.client.get(path, token)
                           : learners.client.send(method, path, R"({"answers": {}})", token);
}

} // namespace

// Each test builds its own Learners, so no backend, seed or token is shared between tests.
class QuizTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionsComeWithoutTheirAnswers()
    {
        Learners learners;
        learners.openTheQuizLesson();
        const HttpResult answer
            = learners.client.get(QStringLiteral("/api/quizzes/7"), learners.teen);
        QCOMPARE(answer.status, 200);
        const QJsonObject quiz = answer.json().value(QStringLiteral("quiz")).toObject();
        QCOMPARE(quiz.value(QStringLiteral("title")), QJsonValue(QStringLiteral("Тест урока")));
        QCOMPARE(quiz.value(QStringLiteral("points_reward")), QJsonValue(15));
        const QJsonArray questions = answer.json().value(QStringLiteral("questions")).toArray();
        QCOMPARE(questions.size(), 3);
        const QJsonObject first = questions.first().toObject();
        // Question ids arrive as JSON numbers.
        QVERIFY(first.value(QStringLiteral("id")).isDouble());
        QCOMPARE(first.value(QStringLiteral("question")), QJsonValue(QStringLiteral("первый")));
        // The fourth seed option is served as option_d.
        QCOMPARE(first.value(QStringLiteral("option_d")), QJsonValue(QStringLiteral("Г")));
        // Nothing that gives the right letter or the explanation away before a submission.
        QCOMPARE(QStringList(first.keys()),
                 (QStringList{"id", "option_a", "option_b", "option_c", "option_d", "question"}));
    }

    // Both routes refuse alike: the quiz is open exactly when its lesson is open to the learner.
    void quizOpensOnlyWithItsLesson_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("quiz");
        QTest::addColumn<bool>("lessonOpen");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        // Every case is registered twice, once for GET and once for POST, with the method at the
        // front of the row name, for example "POST staff".
        for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
            // Returning the QTestData reference lets each call keep streaming the remaining
            // columns after the method.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(method + ' ' + name)) << method;
            };
            row("lesson not open yet")
                << "teen"
                << "7" << false << 403 << QStringLiteral("Сначала заверши предыдущий шаг");
            row("staff") << "worker"
                         << "7" << true << 403
                         << QStringLiteral("Тесты доступны только подросткам и родителям");
            row("parent and a teen quiz")
                << "parent"
                << "7" << true << 403 << QStringLiteral("Этот тест — из курса для подростков");
            row("teen and a parent quiz")
                << "teen"
                << "9" << true << 403 << QStringLiteral("Этот тест — из курса для родителей");
            // Quiz 8 exists but no lesson names it, so it is answered exactly like the nonexistent
            // quiz 70.
            row("no lesson names it") << "teen"
                                      << "8" << true << 404 << QStringLiteral("Тест не найден");
            row("no such quiz") << "teen"
                                << "70" << true << 404 << QStringLiteral("Тест не найден");
            // A non-numeric id is rejected with 422 rather than 404.
            row("malformed id") << "teen"
                                << "7x" << true << 422
                                << QStringLiteral("Некорректный номер теста");
        }
    }

    // The message is matched by its start, so the server may add more text after it. No row may
    // produce a reward, and a call with no token must get 401.
    void quizOpensOnlyWithItsLesson()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, who);
        QFETCH(QString, quiz);
        QFETCH(bool, lessonOpen);
        QFETCH(int, status);
        QFETCH(QString, message);
        Learners learners;
        if (lessonOpen)
            learners.openTheQuizLesson();
        // Maps the row's "who" column to that user's token; any other value falls through to the
        // social worker.
        const QByteArray token = who == QLatin1String("teen") ? learners.teen
            : who == QLatin1String("parent")                  ? learners.parent
                                                              : learners.worker;
        const QString path = QStringLiteral("/api/quizzes/") + quiz
            + (method == "POST" ? QStringLiteral("/submit") : QString());
        const HttpResult answer = call(learners, method, path, token);
        QCOMPARE(answer.status, status);
        QVERIFY2(answer.json().value(QStringLiteral("message")).toString().startsWith(message),
                 qPrintable(answer.json().value(QStringLiteral("message")).toString()));
        QCOMPARE(learners.storedRewards(), 0);
        // Anonymous callers are turned away before any of this.
        QCOMPARE(call(learners, method, path, {}).status, 401);
    }

    // The first submission to quiz 7 grants its points even when some answers are wrong. Later
    // submissions are still scored but earn nothing.
    void firstSubmissionEarnsThePointsLaterOnesOnlyTheScore()
    {
        Learners learners;
        learners.openTheQuizLesson();
        // The key is b, d, a, so b, a, a gets the first and third right: score 2 of 3 and the full
        // 15 points.
        const HttpResult first = learners.submit(learners.teen, learners.answers({"b", "a", "a"}));
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json().value(QStringLiteral("score")), QJsonValue(2));
        QCOMPARE(first.json().value(QStringLiteral("total")), QJsonValue(3));
        QCOMPARE(first.json().value(QStringLiteral("points_earned")), QJsonValue(15));
        QVERIFY(!first.json().contains(QStringLiteral("message")));
        QStringList results;
        // The results follow the question order, each with a correct flag and that question's
        // explanation.
        for (const QJsonValue &result : first.json().value(QStringLiteral("results")).toArray()) {
            results.append(QStringLiteral("%1 %2").arg(
                result.toObject().value(QStringLiteral("correct")).toBool() ? "+" : "-",
                result.toObject().value(QStringLiteral("explanation")).toString()));
        }
        QCOMPARE(
            results,
            (QStringList{"+ Потому что первый", "- Потому что второй", "+ Потому что третий"}));

        // All right this time, and scored so, but the points were given already.
        const HttpResult again = learners.submit(learners.teen, learners.answers({"b", "d", "a"}));
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json().value(QStringLiteral("score")), QJsonValue(3));
        QCOMPARE(again.json().value(QStringLiteral("points_earned")), QJsonValue(0));
        QCOMPARE(again.json().value(QStringLiteral("message")),
                 QJsonValue(LearningRules::quizAlreadyRewarded));
        QCOMPARE(learners.storedRewards(), 1);
    }

    // Both processes share the fixture's database. Port 0 lets each one take a free port, which
    // port() then reports.
    void submissionsSideBySideOnTwoInstancesGrantOnce()
    {
        Learners learners;
        learners.openTheQuizLesson();
        const QStringList arguments{QStringLiteral("--db"), learners.backend.databaseAddress(),
                                    QStringLiteral("--port"), QStringLiteral("0")};
        ServerProcess first(arguments);
        ServerProcess second(arguments);
        // On failure both processes' output is printed.
        QVERIFY2(first.isListening() && second.isListening(),
                 qPrintable(first.output() + second.output()));
        HttpClient clients[] = {HttpClient(first.port()), HttpClient(second.port())};
        // The body is built once, from ids read through the fixture's own server.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("answers"),
                                                           learners.answers({"b", "d", "a"})}})
                                    .toJson(QJsonDocument::Compact);
        QList<QNetworkReply *> replies;
        // All ten replies are started before any is awaited, alternating between the two servers,
        // so the submissions overlap.
        for (int i = 0; i < 10; ++i) {
            replies.append(clients[i % 2].start("POST", QStringLiteral("/api/quizzes/7/submit"),
                                                body, learners.teen));
        }
        int points = 0;
        for (QNetworkReply *reply : replies) {
            const HttpResult answer = HttpClient::awaitReply(reply);
            QCOMPARE(answer.status, 200);
            points += answer.json().value(QStringLiteral("points_earned")).toInt();
        }
        // The points sum to 15 and one reward row exists, so exactly one of the ten submissions
        // got the reward.
        QCOMPARE(points, 15);
        QCOMPARE(learners.storedRewards(), 1);
    }

    // Rows test a missing or non-object value, a question left out, a key that is not one of quiz
    // 7's questions, and answers that are not a single lowercase letter from a to d given as a
    // string.
    void submittedAnswersAreChecked_data()
    {
        QTest::addColumn<QByteArray>("answers"); // {0}, {1}, {2}: the ids of quiz 7's questions
        QTest::addColumn<QString>("problem");
        QTest::newRow("no answers")
            << QByteArray("null") << QStringLiteral("Не переданы ответы на вопросы теста");
        QTest::newRow("a list") << QByteArray(R"(["b", "d", "a"])")
                                << QStringLiteral("Не переданы ответы на вопросы теста");
        QTest::newRow("a question left out")
            << QByteArray(R"({"{0}": "b", "{1}": "d"})")
            << QStringLiteral("Ответы даны не на все вопросы теста");
        QTest::newRow("a question of another quiz")
            << QByteArray(R"({"{0}": "b", "{1}": "d", "{2}": "a", "999999": "a"})")
            << QStringLiteral("В ответах есть вопрос, которого нет в этом тесте");
        QTest::newRow("a letter past d") << QByteArray(R"({"{0}": "e", "{1}": "d", "{2}": "a"})")
                                         << QStringLiteral("одна из букв a, b, c или d");
        QTest::newRow("a capital letter") << QByteArray(R"({"{0}": "B", "{1}": "d", "{2}": "a"})")
                                          << QStringLiteral("одна из букв a, b, c или d");
        QTest::newRow("a number") << QByteArray(R"({"{0}": 1, "{1}": "d", "{2}": "a"})")
                                  << QStringLiteral("одна из букв a, b, c или d");
        QTest::newRow("two letters") << QByteArray(R"({"{0}": "ab", "{1}": "d", "{2}": "a"})")
                                     << QStringLiteral("одна из букв a, b, c или d");
    }

    // The row text is inserted into the body as a raw JSON value, so "null" and the list go
    // through verbatim. Only the placeholders are replaced, with the question ids.
    void submittedAnswersAreChecked()
    {
        QFETCH(QByteArray, answers);
        QFETCH(QString, problem);
        Learners learners;
        learners.openTheQuizLesson();
        QString body = QString::fromUtf8(answers);
        const QJsonArray asked = learners.questions();
        // "{0}" becomes the id of the first question served, "{1}" the second, and so on.
        for (qsizetype i = 0; i < asked.size(); ++i) {
            body.replace(QStringLiteral("{%1}").arg(i),
                         QString::number(asked.at(i).toObject().value("id").toInteger()));
        }
        const HttpResult refused = learners.client.send(
            "POST", QStringLiteral("/api/quizzes/7/submit"),
            QStringLiteral(R"({"answers": %1})").arg(body).toUtf8(), learners.teen);
        QCOMPARE(refused.status, 422);
        QVERIFY2(refused.json().value(QStringLiteral("message")).toString().contains(problem),
                 qPrintable(refused.json().value(QStringLiteral("message")).toString()));
        // A refused submission earns nothing and spends nothing.
        QCOMPARE(learners.storedRewards(), 0);
        // A correct submission afterwards still earns the full 15, so the refused one recorded
        // nothing.
        QCOMPARE(learners.submit(learners.teen, learners.answers({"b", "d", "a"}))
                     .json()
                     .value(QStringLiteral("points_earned")),
                 QJsonValue(15));
    }

    // Every teen lesson that names a quiz gets five questions with four options, the right one
    // and its explanation; loading again keeps what an operator changed.
    void seedGivesEveryTeenLessonQuizFiveQuestions()
    {
        // Uses the real seed directory given by TIVOLA_SEED_DIR, not the fixture's small seed.
        TestBackend backend;
        const QDir seed(QStringLiteral(TIVOLA_SEED_DIR));
        addMissingCourses(readCourseSeed(seed), backend.database());
        addMissingQuizzes(readQuizSeed(seed), backend.database());
        // Changes quiz 1's title and then loads the seed again; the change must survive the
        // reload.
        backend.database().run(QStringLiteral("UPDATE quizzes SET title = 'Правка' WHERE id = 1"));
        addMissingQuizzes(readQuizSeed(seed), backend.database());

        const QuizStore store(backend.database());
        int quizzes = 0;
        for (const CourseContent &course :
             CourseCatalog(backend.database()).programme(Audience::Teen)) {
            for (const LessonContent &lesson : course.lessons) {
                // Lessons without a quiz are skipped.
                if (!lesson.quizId)
                    continue;
                ++quizzes;
                const std::optional<QuizContent> quiz = store.quiz(*lesson.quizId);
                QVERIFY2(quiz, qPrintable(lesson.title));
                // The store must map the quiz back to the lesson that names it.
                QCOMPARE(store.owningLesson(quiz->id), std::optional(lesson.id));
                QCOMPARE(quiz->questions.size(), 5);
                for (const QuizQuestion &question : quiz->questions)
                    QVERIFY2(!question.explanation.isEmpty(), qPrintable(question.question));
            }
        }
        QCOMPARE(quizzes, 12);
        QCOMPARE(store.quiz(1)->title, QStringLiteral("Правка"));
        QSqlQuery count
            = backend.database().run(QStringLiteral("SELECT COUNT(*) FROM quiz_questions"));
        QVERIFY(count.next());
        // 60 is 12 quizzes × 5 questions, so the second load added no duplicate rows.
        QCOMPARE(count.value(0).toInt(), 60);
    }

    void seedRefusesQuizzesItCannotServe_data()
    {
        QTest::addColumn<QByteArray>("quizzes");
        QTest::addColumn<QString>("problem");
        // A valid question, used twice in the duplicate-id row so that only the repeated id is
        // wrong.
        const QByteArray good = question("вопрос", "a");
        QTest::newRow("three options")
            << QByteArray(R"([{"id": 1, "title": "Т", "points_reward": 1, "questions": [
                   {"question": "в", "options": ["1", "2", "3"], "answer": "a",
                    "explanation": "о"}]}])")
            << QStringLiteral("ровно четыре варианта");
        QTest::newRow("answer e") << QByteArray(
            R"([{"id": 1, "title": "Т", "points_reward": 1, "questions": [
                   {"question": "в", "options": ["1", "2", "3", "4"], "answer": "e",
                    "explanation": "о"}]}])")
                                  << QStringLiteral("«answer»");
        QTest::newRow("no explanation")
            << QByteArray(R"([{"id": 1, "title": "Т", "points_reward": 1, "questions": [
                   {"question": "в", "options": ["1", "2", "3", "4"], "answer": "a"}]}])")
            << QStringLiteral("«explanation»");
        QTest::newRow("no questions")
            << QByteArray(R"([{"id": 1, "title": "Т", "points_reward": 1, "questions": []}])")
            << QStringLiteral("от 1 до 20 вопросов");
        QTest::newRow("the same id twice")
            << "[{\"id\": 1, \"title\": \"Т\", \"points_reward\": 1, \"questions\": [" + good
                + "]}, {\"id\": 1, \"title\": \"Т\", \"points_reward\": 1, \"questions\": [" + good
                + "]}]"
            << QStringLiteral("встречается дважды");
    }

    // Reading the seed alone must throw, before anything reaches a database. Messages are matched
    // as substrings, and QFAIL catches a seed that was accepted.
    void seedRefusesQuizzesItCannotServe()
    {
        QFETCH(QByteArray, quizzes);
        QFETCH(QString, problem);
        QTemporaryDir seed;
        writeFile(seed, QStringLiteral("quizzes.json"), quizzes);
        try {
            readQuizSeed(QDir(seed.path()));
            QFAIL("the seed was accepted");
        } catch (const SeedError &error) {
            QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(QuizTest)
#include "tst_quiz.moc"
