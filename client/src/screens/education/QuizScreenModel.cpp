/*
 * Drives a quiz screen. load fetches the quiz and its questions. choose stores one letter per
 * question id, back and advance move a zero-based index, and advance on the last question submits
 * every answer at once. m_loading blocks every user action during both the first fetch and the
 * submission; once m_result is set, answering and moving are blocked for good. Each state change
 * is announced through the single changed signal. Each coroutine checks a QPointer after its
 * await, because the model can be destroyed while a request is in flight.
 */
#include "screens/education/QuizScreenModel.h"

#include "app/Navigator.h"
#include "services/ApiService.h"
#include "services/CallOutcome.h"
#include "utils/DetachedTask.h"
#include "utils/Json.h"
#include "utils/PropertyAssign.h"
#include "widgets/mascot/MascotCelebration.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QPointer>

namespace {

const QString defaultTitle = QStringLiteral("Тест");
// Options 0 to 3 are stored as the letters 'a' to 'd' by offset from this letter, and read back
// the same way.
constexpr char16_t firstLetter = u'a';

} // namespace

void QuizScreenModel::setQuizId(const QVariant &quizId)
{
    assignProperty(this, m_quizId, quizId, &QuizScreenModel::changed);
}

QString QuizScreenModel::quizPath() const
{
    // A quizId that cannot be converted to a number becomes 0 here.
    return QStringLiteral("/quizzes/%1").arg(m_quizId.toLongLong());
}

QString QuizScreenModel::barTitle() const
{
    // The result title wins over the loading title, which in turn wins over the quiz's own title.
    if (m_result)
        return QStringLiteral("Результат");
    // While the answers are on their way the quiz's own title gives way to the plain one.
    if (m_loading)
        return defaultTitle;
    return Json::textOr(m_quiz, QStringLiteral("title"), defaultTitle);
}

QuizQuestionRecord QuizScreenModel::currentQuestion() const
{
    // QList::value returns a default record when the index is out of range, for example before any
    // question has loaded.
    return m_questions.value(m_index);
}

int QuizScreenModel::chosenOption() const
{
    if (!hasQuestions())
        return -1;
    const QChar letter = m_answers.value(m_questions.at(m_index).id);
    // A question with no answer yields a null QChar from the hash; otherwise 'c' minus 'a' gives
    // option 2.
    return letter.isNull() ? -1 : letter.unicode() - firstLetter;
}

QString QuizScreenModel::positionLine() const
{
    // The index is zero-based, so the first of five questions reads 1 of 5.
    return QStringLiteral("Вопрос %1 из %2").arg(m_index + 1).arg(m_questions.size());
}

QString QuizScreenModel::rewardLine() const
{
    // The reward is shown as the server wrote it.
    const QJsonValue reward = m_quiz.value(QStringLiteral("points_reward"));
    // A numeric reward is printed by QString::number, so 10 reads "10" and 2.5 reads "2.5". A
    // string is shown unchanged, and a missing or other-typed value leaves the line empty.
    const QString shown
        = reward.isDouble() ? QString::number(reward.toDouble()) : reward.toString();
    return shown.isEmpty() ? QString() : QStringLiteral("+%1 баллов").arg(shown);
}

double QuizScreenModel::progress() const
{
    // The current question counts as reached, so index 0 of 4 gives 0.25 and the last question
    // gives 1.0.
    return hasQuestions() ? double(m_index + 1) / double(m_questions.size()) : 0.0;
}

QString QuizScreenModel::advanceText() const
{
    // The label changes on the last question, which is exactly where advance submits instead of
    // moving on.
    return m_index + 1 < m_questions.size() ? QStringLiteral("Далее") : QStringLiteral("Завершить");
}

QJsonObject QuizScreenModel::answers() const
{
    QJsonObject answers;
    for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
        answers.insert(it.key(), QString(it.value()));
    return answers;
}

void QuizScreenModel::load()
{
    startOperation([this] { return runLoad(); });
}

QCoro::Task<> QuizScreenModel::runLoad()
{
    const QPointer<QuizScreenModel> self(this);
    const auto answer = co_await outcomeOf(ApiService::get(quizPath()), QString());
    if (!self)
        co_return;
    // A failed load leaves the list empty, which says "Вопросы не найдены".
    if (answer.succeeded) {
        m_quiz = answer.value->value(QStringLiteral("quiz")).toObject();
        for (const QJsonValue &question :
             answer.value->value(QStringLiteral("questions")).toArray())
            m_questions.append(QuizQuestionRecord::fromJson(question.toObject()));
    }
    // Loading ends whether or not the request succeeded.
    m_loading = false;
    Q_EMIT changed();
}

void QuizScreenModel::choose(int option)
{
    // Only the four options a to d are accepted.
    if (m_loading || m_result || !hasQuestions() || option < 0 || option > 3)
        return;
    // The choice is keyed by question id, so choosing again overwrites the earlier letter.
    m_answers.insert(m_questions.at(m_index).id, QChar(char16_t(firstLetter + option)));
    Q_EMIT changed();
}

void QuizScreenModel::back()
{
    if (m_loading || m_result || !canGoBack())
        return;
    --m_index;
    Q_EMIT changed();
}

void QuizScreenModel::advance()
{
    if (m_loading || m_result || !canAdvance())
        return;
    if (m_index + 1 < m_questions.size()) {
        ++m_index;
        Q_EMIT changed();
        return;
    }
    // To move past a question, that question must already be answered, and choices are never
    // removed; so by the time this submits, every question has a letter.
    startOperation([this] { return runSubmit(); });
}

QCoro::Task<> QuizScreenModel::runSubmit()
{
    const QPointer<QuizScreenModel> self(this);
    // Setting loading again blocks choose, back and advance while the answers are being sent, and
    // gives the plain bar title.
    m_loading = true;
    Q_EMIT changed();
    // Built before the await: GCC 12 miscompiles braced initialisers inside a co_await.
    const QJsonObject body{{QStringLiteral("answers"), answers()}};
    const auto answer = co_await outcomeOf(
        ApiService::post(quizPath() + QStringLiteral("/submit"), body), QString());
    if (!self)
        co_return;
    m_loading = false;
    // A failed submission leaves the user on the last question, answers kept, to try again.
    if (answer.succeeded) {
        m_result = QuizResultRecord::fromJson(*answer.value);
        // The results come in the order of the questions; each row says which one it answers.
        for (qsizetype i = 0; i < m_result->answers.size() && i < m_questions.size(); ++i)
            m_result->answers[i].question = m_questions.at(i).text;
    }
    Q_EMIT changed();
    // The praise only starts if the screen is still shown when the answer arrives.
    if (m_result && m_result->praised() && isShown())
        DetachedTask::start(praise(m_result->percent), this);
}

QCoro::Task<> QuizScreenModel::praise(int percent)
{
    const QPointer<QuizScreenModel> self(this);
    // The result view is drawn first, so the praise opens over it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !isShown())
        co_return;
    co_await MascotCelebration::testPassed(percent);
}

void QuizScreenModel::close()
{
    auto *navigator = Navigator::instance();
    // The screen pops only when its own route is on top, so a close after another screen has been
    // pushed does not remove that screen.
    if (!navigator->stack().isEmpty() && navigator->stack().last().id == routeId())
        navigator->pop();
}
