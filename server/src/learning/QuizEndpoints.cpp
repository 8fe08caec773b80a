/*
 * Serves a lesson's quiz over HTTP: one route returns the questions without their right answers or
 * explanations, the other scores a submission and grants the quiz's points. Both handlers first go
 * through openQuiz, which checks the caller, the path id, the owning lesson, the audience and the
 * lesson's unlock state, in that order, and turns the first failure into the response. submit then
 * checks the answers against the loaded quiz, scores them and records the reward with one insert
 * that succeeds once per learner and quiz. A repeat submission still gets its score and
 * explanations, but zero points and a message.
 */
#include "learning/QuizEndpoints.h"

#include "http/Router.h"
#include "identity/User.h"
#include "learning/LearningInput.h"
#include "learning/LearningRules.h"

#include <QJsonArray>

namespace {

const QString missingQuiz = QStringLiteral("Тест не найден");

// Leaves out correctOption and explanation, so reading a quiz never shows the answers; the id is
// the key a submission names each question by.
QJsonObject questionJson(const QuizQuestion &question)
{
    return {{QStringLiteral("id"), question.id},
            {QStringLiteral("question"), question.question},
            {QStringLiteral("option_a"), question.options[0]},
            {QStringLiteral("option_b"), question.options[1]},
            {QStringLiteral("option_c"), question.options[2]},
            {QStringLiteral("option_d"), question.options[3]}};
}

} // namespace

// All four stores keep a reference to the same database.
QuizEndpoints::QuizEndpoints(const Database &database)
    : m_catalog(database),
      m_progress(database),
      m_clock(database),
      m_quizzes(database)
{}

void QuizEndpoints::registerRoutes(Router &router) const
{
    // Teens and parents alike, within their own programme; openQuiz refuses staff.
    router.add(HttpMethod::Get, QStringLiteral("/api/quizzes/<id>"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return questions(request); });
    // Submitting passes the same openQuiz checks as reading, so a quiz that is locked or from the
    // other course cannot be scored either.
    router.add(HttpMethod::Post, QStringLiteral("/api/quizzes/<id>/submit"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return submit(request); });
}

// Checks run in a fixed order and the first failure decides: no audience gives 403, a bad id 422,
// no owning lesson or no quiz row 404, the other course 403, a lesson gone from the evaluated
// programme 404, a locked lesson 403 with that lesson's own unlock message.
std::variant<QuizContent, ApiResponse> QuizEndpoints::openQuiz(const ApiRequest &request) const
{
    // A role with no audience is refused before anything is read from the database.
    const std::optional<Audience> audience = audienceOf(request.user->role);
    if (!audience) {
        return ApiResponse::error(StatusCode::Forbidden,
                                  QStringLiteral("Тесты доступны только подросткам и родителям"));
    }
    const std::optional<qint64> quizId
        = LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
    if (!quizId)
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Некорректный номер теста"));
    // A quiz no lesson names belongs to nobody's programme.
    const std::optional<qint64> lessonId = m_quizzes.owningLesson(*quizId);
    // The quiz row is read only when a lesson owns it, so an unowned quiz and a missing one get
    // the same 404 with the same text.
    std::optional<QuizContent> quiz = lessonId ? m_quizzes.quiz(*quizId) : std::nullopt;
    if (!quiz)
        return ApiResponse::error(StatusCode::NotFound, missingQuiz);
    // The refusal names the course the quiz belongs to, which is the one opposite the caller's.
    if (m_catalog.audienceOfLesson(*lessonId) != audience) {
        return ApiResponse::error(StatusCode::Forbidden,
                                  *audience == Audience::Teen
                                      ? QStringLiteral("Этот тест — из курса для родителей")
                                      : QStringLiteral("Этот тест — из курса для подростков"));
    }

    // Unlock state is worked out on every request from the learner's lessons, finished themes and
    // current time, not read from a stored flag.
    const LearnerProgress learner = m_progress.learner(request.user->id, *audience);
    const Programme programme
        = LearningRules::evaluate(*audience, m_catalog.programme(*audience), learner.lessons,
                                  learner.finishedThemes, learner.now);
    const std::optional<Programme::LessonPlace> place = programme.lesson(*lessonId);
    if (!place) // removed since the look-up above
        return ApiResponse::error(StatusCode::NotFound, missingQuiz);
    if (!place->lesson->unlocked)
        return ApiResponse::error(StatusCode::Forbidden, place->lesson->unlockMessage);
    // Moves the content out of the optional into the variant's QuizContent alternative.
    return *std::move(quiz);
}

ApiResponse QuizEndpoints::questions(const ApiRequest &request) const
{
    // A refusal from openQuiz is returned unchanged.
    const auto open = openQuiz(request);
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&open))
        return *refusal;
    const QuizContent &quiz = std::get<QuizContent>(open);
    QJsonArray questions;
    for (const QuizQuestion &question : quiz.questions)
        questions.append(questionJson(question));
    // The quiz header and the questions go back as two sibling keys, "quiz" and "questions".
    return ApiResponse::json({{QStringLiteral("quiz"),
                               QJsonObject{{QStringLiteral("id"), quiz.id},
                                           {QStringLiteral("title"), quiz.title},
                                           {QStringLiteral("points_reward"), quiz.pointsReward}}},
                              {QStringLiteral("questions"), questions}});
}

ApiResponse QuizEndpoints::submit(const ApiRequest &request) const
{
    const auto open = openQuiz(request);
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&open))
        return *refusal;
    const QuizContent &quiz = std::get<QuizContent>(open);
    // Yields either a problem text, answered with 422, or a map from question id to the chosen
    // option letter.
    const auto answers = LearningInput::quizAnswers(request.body, quiz);
    if (const QString *problem = std::get_if<QString>(&answers))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);

    // The loop below reads score.correct at the same index as quiz.questions, so the two lists
    // line up question by question.
    const LearningRules::QuizScore score
        = LearningRules::scoreQuiz(quiz, std::get<QHash<qint64, QChar>>(answers));
    // The time comes from m_clock, not the wall clock. This is false when an earlier submission
    // already holds the reward for this user and quiz.
    const bool rewarded = m_quizzes.grantOnce(QuizReward{
        request.user->id, quiz.id, score.score, score.total, quiz.pointsReward, m_clock.now()});
    QJsonArray results;
    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        results.append(
            QJsonObject{{QStringLiteral("question_id"), quiz.questions.at(i).id},
                        {QStringLiteral("correct"), score.correct.at(i)},
                        {QStringLiteral("explanation"), quiz.questions.at(i).explanation}});
    }
    // A repeat submission reports its score and total as usual but earns 0 points.
    QJsonObject answer{{QStringLiteral("score"), score.score},
                       {QStringLiteral("total"), score.total},
                       {QStringLiteral("points_earned"), rewarded ? quiz.pointsReward : 0},
                       {QStringLiteral("results"), results}};
    // The message appears only on a repeat, so a client can tell a first reward from a repeat
    // without comparing points.
    if (!rewarded)
        answer.insert(QStringLiteral("message"), LearningRules::quizAlreadyRewarded);
    return ApiResponse::json(answer);
}
