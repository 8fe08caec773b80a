// The lesson quiz against a scripted backend: the result view's figures at the boundaries that
// decide the praise, the answers sent under the question ids as texts, back keeping the choice,
// a failed load and a failed submission, and the whole quiz by keyboard alone.

#include "BackendFixture.h"
#include "RootWindow.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/Routes.h"
#include "screens/education/QuizQuestionRecord.h"
#include "screens/education/QuizResultRecord.h"
#include "screens/education/QuizScreenModel.h"
#include "services/AuthService.h"
#include "utils/AwaitTask.h"
#include "widgets/mascot/MascotCelebration.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Imports the statically linked QML plugin so its types resolve when keyboardAlone loads screens
// into a QML engine.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

// The scripted backend answers by method and full path; quiz 7 matches setQuizId(7) in openQuiz
// and the quizId pushed in keyboardAlone.
const QString quizPath = QStringLiteral("/api/quizzes/7");
const QString submitPath = QStringLiteral("/api/quizzes/7/submit");

// The four options are the question text plus a letter suffix, so focusName can tell which option
// holds focus. The id is a QJsonValue so that numeric and text ids can both be sent.
QJsonObject question(const QJsonValue &id, const QString &text)
{
    return {{"id", id},
            {"question", text},
            {"option_a", text + " — A"},
            {"option_b", text + " — B"},
            {"option_c", text + " — C"},
            {"option_d", text + " — D"}};
}

// Question ids of every kind the server may send: whole numbers and a text.
FakeAnswer threeQuestions()
{
    // The ids 11, 12.0 and "q3" must come back as the answer keys "11", "12" and "q3", so 12.0 has
    // to lose its fraction. points_reward 15 feeds rewardLine.
    return FakeAnswer::json(
        200,
        QJsonObject{{"quiz", QJsonObject{{"title", "Тест урока"}, {"points_reward", 15}}},
                    {"questions",
                     QJsonArray{question(11, "Первый"), question(12.0, "Второй"),
                                question("q3", "Третий")}}});
}

// Builds a submission reply: score and total plus two per-answer results, the first with an
// explanation and the second without. The extra keys are merged on top and replace any key of the
// same name.
FakeAnswer scored(int score, int total, const QJsonObject &extra = {})
{
    QJsonObject result{{"score", score},
                       {"total", total},
                       {"results",
                        QJsonArray{QJsonObject{{"correct", true}, {"explanation", "Да"}},
                                   QJsonObject{{"correct", false}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        result.insert(it.key(), it.value());
    return FakeAnswer::json(200, result);
}

// Notes the text of every mascot dialog and closes it.
struct DialogAnswerer
{
    DialogAnswerer()
    {
        // guard is the connection's context, so the hook is cut when the answerer goes out of
        // scope at the end of its test.
        QObject::connect(Navigator::instance(), &Navigator::dialogRequested, &guard,
                         [this](quint64 id, const QUrl &, const QVariantMap &properties) {
                             texts.append(properties.value(QStringLiteral("message")).toString());
                             // The answer is queued rather than given inside the slot, so
                             // answerDialog runs only after the code that emitted dialogRequested
                             // has returned.
                             QMetaObject::invokeMethod(
                                 Navigator::instance(),
                                 [id] { Navigator::instance()->answerDialog(id); },
                                 Qt::QueuedConnection);
                         });
    }
    QObject guard;
    QStringList texts;
};

QString focusName(const QQuickWindow &window)
{
    // Option buttons and the navigation buttons expose their label through the text property; with
    // no focused item the result is an empty string.
    const QQuickItem *item = window.activeFocusItem();
    return item ? item->property("text").toString() : QString();
}

} // namespace

class QuizTest : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup, so backend scripts and recorded requests never
    // carry over from one test to the next.
    std::unique_ptr<BackendFixture> m_installation;

    FakeBackend &backend() { return m_installation->backend(); }

    // Mirrors navigation to the quiz: the main shell underneath, the quiz route pushed, and its
    // route id handed to the model so closing acts on that route. Quiz 7 is set and the load
    // awaited. The model is built without QML, so tests drive it directly.
    std::unique_ptr<QuizScreenModel> openQuiz()
    {
        Navigator::instance()->clearAndShow(Routes::mainShell);
        auto quiz = std::make_unique<QuizScreenModel>();
        quiz->setRouteId(Navigator::instance()->push(Routes::quiz));
        quiz->setQuizId(qint64(7));
        awaitTask(quiz->runLoad());
        return quiz;
    }

    // Answers every question with its letter, in order, and sends them.
    void answerAll(QuizScreenModel &quiz, const QList<int> &options)
    {
        // Options are indices from 0, so {1, 3, 0} on threeQuestions sends b, d and a. advance is
        // skipped on the last question so the final choice stays current when runSubmit sends the
        // answers.
        for (const int option : options) {
            quiz.choose(option);
            if (quiz.currentIndex() + 1 < quiz.questionCount())
                quiz.advance();
        }
        awaitTask(quiz.runSubmit());
    }

private Q_SLOTS:
    // The style must be chosen before any QML engine is created, which keyboardAlone does.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        AuthService::setCurrentUser({{"id", 1}, {"role", "teen"}}, false);
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
        // Clears the navigation stack so routes pushed by one test are not under the next.
        Navigator::instance()->reset();
    }

    // Only score and total decide the percentage; the praise also needs points or no message.
    void resultView_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<bool>("showsMessage");
        QTest::addColumn<QString>("pointsLine");
        QTest::addColumn<bool>("praised");

        const QJsonObject points{{"points_earned", 15}};
        // The rows pin the boundaries. 60 and 67 share one headline while 80 and 100 share the
        // other. 67 is praised and 33 is not. A message shows only when no points were earned, and
        // then the praise is dropped.
        QTest::newRow("3 of 5: a pass")
            << QJsonObject{{"score", 3}, {"total", 5}, {"points_earned", 15}} << 60 << "Неплохо!"
            << false << "+15 баллов" << true;
        QTest::newRow("4 of 5: excellent")
            << QJsonObject{{"score", 4}, {"total", 5}, {"points_earned", 15}} << 80 << "Отлично!"
            << false << "+15 баллов" << true;
        QTest::newRow("2 of 3 rounds up")
            << QJsonObject{{"score", 2}, {"total", 3}, {"points_earned", 15}} << 67 << "Неплохо!"
            << false << "+15 баллов" << true;
        QTest::newRow("1 of 3: no praise")
            << QJsonObject{{"score", 1}, {"total", 3}, {"points_earned", 15}} << 33 << "Неплохо!"
            << false << "+15 баллов" << false;
        QTest::newRow("repeat: the message, no praise")
            << QJsonObject{{"score", 5}, {"total", 5}, {"points_earned", 0}, {"message", "Уже"}}
            << 100 << "Отлично!" << true << "+0 баллов" << false;
        // A zero or missing total must not divide: the percent falls back to 0 and the praise goes
        // with it.
        QTest::newRow("total 0") << QJsonObject{{"score", 3}, {"total", 0}, {"points_earned", 15}}
                                 << 0 << "Неплохо!" << false << "+15 баллов" << false;
        QTest::newRow("nothing but a score")
            << QJsonObject{{"score", 3}} << 0 << "Неплохо!" << false << "+0 баллов" << false;
        QTest::newRow("points left out count as 0") << QJsonObject{{"score", 4}, {"total", 5}} << 80
                                                    << "Отлично!" << false << "+0 баллов" << true;
        QTest::newRow("points left out, with a message")
            << QJsonObject{{"score", 4}, {"total", 5}, {"message", "Уже"}} << 80 << "Отлично!"
            << true << "+0 баллов" << false;
        QTest::newRow("points earned outweigh a message")
            << QJsonObject{{"score", 4}, {"total", 5}, {"points_earned", 15}, {"message", "Ок"}}
            << 80 << "Отлично!" << false << "+15 баллов" << true;
    }

    void resultView()
    {
        QFETCH(QJsonObject, answer);
        const QuizResultRecord result = QuizResultRecord::fromJson(answer);
        QTEST(result.percent, "percent");
        QTEST(result.headline(), "headline");
        QTEST(result.showsMessage(), "showsMessage");
        QTEST(result.pointsLine(), "pointsLine");
        QTEST(result.praised(), "praised");
        // scoreLine is checked against the record's own fields, so it follows whatever rounding
        // percent received.
        QCOMPARE(result.scoreLine(),
                 QStringLiteral("%1 из %2 правильных ответов (%3%)")
                     .arg(result.score)
                     .arg(result.total)
                     .arg(result.percent));
    }

    void answersGoUnderTheQuestionIdsAsTexts()
    {
        backend().on("GET", quizPath, threeQuestions());
        backend().on("POST", submitPath, scored(2, 3, {{"points_earned", 15}}));
        DialogAnswerer dialogs;
        const auto quiz = openQuiz();
        QCOMPARE(quiz->barTitle(), QStringLiteral("Тест урока"));
        QCOMPARE(quiz->rewardLine(), QStringLiteral("+15 баллов"));
        QCOMPARE(quiz->positionLine(), QStringLiteral("Вопрос 1 из 3"));
        // Advancing stays disabled until an option is chosen.
        QVERIFY(!quiz->canAdvance());

        answerAll(*quiz, {1, 3, 0});
        // value(0) returns a default request instead of indexing past an empty list, so a missing
        // submission fails the comparison.
        QCOMPARE(backend().requestsTo("POST", submitPath).value(0).jsonBody().value("answers"),
                 (QJsonObject{{"11", "b"}, {"12", "d"}, {"q3", "a"}}));
        QVERIFY(quiz->showingResult());
        QCOMPARE(quiz->barTitle(), QStringLiteral("Результат"));
        // Two entries because scored always lists two results, whatever the question count; the
        // second gave no explanation and reads as empty.
        QCOMPARE(quiz->result().answers.size(), 2);
        QCOMPARE(quiz->result().answers.at(0).question, QStringLiteral("Первый"));
        QCOMPARE(quiz->result().answers.at(1).explanation, QString());
        // The celebration dialog arrives asynchronously, hence QTRY; 67 is the percent for 2 of 3.
        QTRY_COMPARE(dialogs.texts, QStringList{MascotCelebration::testPassedMessage(67).text});
    }

    void repeatedQuizShowsTheMessageWithoutPraise()
    {
        backend().on("GET", quizPath, threeQuestions());
        backend().on("POST", submitPath,
                     scored(3, 3, {{"points_earned", 0}, {"message", "Баллы уже начислены"}}));
        DialogAnswerer dialogs;
        const auto quiz = openQuiz();
        answerAll(*quiz, {1, 3, 0});
        QVERIFY(quiz->result().showsMessage());
        QCOMPARE(quiz->result().message, QStringLiteral("Баллы уже начислены"));
        // No dialog is expected, so a short fixed wait gives a queued one time to appear before
        // asserting there was none.
        QTest::qWait(50);
        QVERIFY(dialogs.texts.isEmpty());
    }

    void backKeepsTheChoice()
    {
        backend().on("GET", quizPath, threeQuestions());
        const auto quiz = openQuiz();
        quiz->choose(2);
        quiz->advance();
        // The second question starts with no choice, shown as -1.
        QCOMPARE(quiz->chosenOption(), -1);
        quiz->back(); // no choice needed to go back
        QCOMPARE(quiz->currentIndex(), 0);
        QCOMPARE(quiz->chosenOption(), 2);
        QVERIFY(quiz->canAdvance());
        quiz->choose(0); // choosing again replaces the letter
        quiz->advance();
        quiz->back();
        QCOMPARE(quiz->chosenOption(), 0);
        // On the first of three questions the advance button keeps its ordinary label; the last
        // question uses the finishing one, as failedSubmissionKeepsTheAnswers shows.
        QCOMPARE(quiz->advanceText(), QStringLiteral("Далее"));
    }

    void failedLoadShowsNoQuestions()
    {
        backend().on("GET", quizPath, FakeAnswer::json(404, QJsonObject{{"message", "Нет"}}));
        const auto quiz = openQuiz();
        // A 404 still clears loading, and the bar falls back to the generic title instead of a
        // quiz title.
        QVERIFY(!quiz->loading());
        QVERIFY(!quiz->hasQuestions());
        QCOMPARE(quiz->barTitle(), QStringLiteral("Тест"));
    }

    // Nothing is said; the last question stays with every answer, ready to be sent again.
    void failedSubmissionKeepsTheAnswers()
    {
        backend().on("GET", quizPath, threeQuestions());
        // The first POST fails with 500 and the second succeeds, so one retry reaches the result.
        backend().onSequence("POST", submitPath,
                             {FakeAnswer::json(500, QJsonObject{{"message", "Сбой"}}),
                              scored(1, 3, {{"points_earned", 15}})});
        // Records any user message so the test can confirm the failure produced none.
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);
        const auto quiz = openQuiz();
        answerAll(*quiz, {1, 3, 0});
        QVERIFY(!quiz->showingResult());
        QVERIFY(!quiz->loading());
        QCOMPARE(quiz->currentIndex(), 2);
        QCOMPARE(quiz->advanceText(), QStringLiteral("Завершить"));
        QVERIFY(messages.isEmpty());

        // advance on the last question sends again; QTRY waits for the asynchronous reply, and the
        // second body must equal the first.
        quiz->advance();
        QTRY_VERIFY(quiz->showingResult());
        const QList<FakeRequest> sent = backend().requestsTo("POST", submitPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).jsonBody(), sent.at(0).jsonBody());
    }

    // From the lesson's button to "Вернуться" without a mouse: the first option has the focus,
    // Enter chooses, Tab reaches the buttons, and each new question starts at its options.
    void keyboardAlone()
    {
        backend().on("GET", quizPath,
                     FakeAnswer::json(
                         200,
                         QJsonObject{{"quiz", QJsonObject{{"title", "Тест"}}},
                                     {"questions",
                                      QJsonArray{question(1, "Первый"), question(2, "Второй")}}}));
        backend().on("POST", submitPath, scored(1, 2, {{"points_earned", 15}}));
        QQmlApplicationEngine engine;
        // The quiz is pushed over the login route with quizId as a route property, as the lesson
        // button would, so the screen loads through QML.
        QQuickWindow *window = RootWindow::open(engine, Routes::login);
        QVERIFY(window);
        Navigator::instance()->push(Routes::quiz, {{QStringLiteral("quizId"), 7}});

        QTRY_COMPARE(focusName(*window), QStringLiteral("Первый — A"));
        // Tab moves from option A to option B, and Return chooses it, giving "b" for question 1.
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Return);
        QStringList order;
        // Three Tabs reach C, D and then the advance button; the first question shows no back
        // button.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            order.append(focusName(*window));
        }
        QCOMPARE(order, (QStringList{"Первый — C", "Первый — D", "Далее"}));
        QTest::keyClick(window, Qt::Key_Return);

        // The new question moves focus back to its first option, and Return there chooses "a".
        QTRY_COMPARE(focusName(*window), QStringLiteral("Второй — A"));
        QTest::keyClick(window, Qt::Key_Return);
        order.clear();
        // Five Tabs pass B, C and D, then the back button, then the finish button.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            order.append(focusName(*window));
        }
        QCOMPARE(order,
                 (QStringList{"Второй — B", "Второй — C", "Второй — D", "Назад", "Завершить"}));
        QTest::keyClick(window, Qt::Key_Return);

        // After the submission, focus lands on the result view's return button.
        QTRY_COMPARE(focusName(*window), QStringLiteral("Вернуться"));
        QCOMPARE(backend().requestsTo("POST", submitPath).value(0).jsonBody().value("answers"),
                 (QJsonObject{{"1", "b"}, {"2", "a"}}));
        QTest::keyClick(window, Qt::Key_Return);
        // Return leaves the quiz and pops back to the login route underneath.
        QTRY_COMPARE(Navigator::instance()->currentRoute(), Routes::login);
    }
};

QTEST_MAIN(QuizTest)
#include "tst_quiz.moc"
