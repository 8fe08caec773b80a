/*
 * Reads and writes quizzes in the quizzes, quiz_questions, lessons and quiz_rewards tables through
 * Database::read and run. quiz loads the header row and then its questions in two queries.
 * owningLesson finds the lesson that names a quiz. addIfMissing seeds a quiz without touching an
 * existing one, and grantOnce inserts a reward at most once per user and quiz. Both writes use ON
 * CONFLICT DO NOTHING RETURNING, so whether a row comes back tells the caller whether this call
 * inserted.
 */
#include "learning/QuizStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

QuizStore::QuizStore(const Database &database)
    : m_database(database)
{}

// Returns nullopt only when no quizzes row has the id; a quiz with no question rows comes back
// with an empty list.
std::optional<QuizContent> QuizStore::quiz(qint64 quizId) const
{
    std::optional<QuizContent> quiz = m_database.read(
        QStringLiteral("SELECT title, points_reward FROM quizzes WHERE id = ?"), {quizId},
        [quizId](QSqlQuery &query) -> std::optional<QuizContent> {
            if (!query.next())
                return std::nullopt;
            return QuizContent{quizId, query.value(0).toString(), query.value(1).toInt(), {}};
        });
    if (!quiz)
        return std::nullopt;
    // Questions come back in their stored position order, and id breaks ties between equal
    // positions.
    quiz->questions = m_database.read(
        QStringLiteral("SELECT id, question, option_a, option_b, option_c, option_d, "
                       "correct_option, explanation FROM quiz_questions WHERE quiz_id = ? "
                       "ORDER BY position, id"),
        {quizId}, [](QSqlQuery &query) {
            QList<QuizQuestion> questions;
            while (query.next()) {
                // The option columns fill options in the order a, b, c, d, and correct_option
                // keeps only the first character of its text.
                questions.append(
                    QuizQuestion{query.value(0).toLongLong(),
                                 query.value(1).toString(),
                                 {query.value(2).toString(), query.value(3).toString(),
                                  query.value(4).toString(), query.value(5).toString()},
                                 query.value(6).toString().front(),
                                 query.value(7).toString()});
            }
            return questions;
        });
    return quiz;
}

std::optional<qint64> QuizStore::owningLesson(qint64 quizId) const
{
    // The seed lets one lesson name a quiz; should an operator give two lessons the same one,
    // the first lesson decides.
    return m_database.read(QStringLiteral("SELECT id FROM lessons WHERE quiz_id = ? "
                                          "ORDER BY id LIMIT 1"),
                           {quizId}, [](QSqlQuery &query) -> std::optional<qint64> {
                               // No lesson naming the quiz gives nullopt; otherwise the lowest
                               // lesson id is returned.
                               if (!query.next())
                                   return std::nullopt;
                               return query.value(0).toLongLong();
                           });
}

// RETURNING yields a row only when the insert happened. On a conflict no row comes back, added is
// false and the questions are skipped, so a stored quiz never gets a second set.
void QuizStore::addIfMissing(const QuizContent &quiz) const
{
    const bool added = m_database.read(
        QStringLiteral("INSERT INTO quizzes (id, title, points_reward) VALUES (?, ?, ?) "
                       "ON CONFLICT (id) DO NOTHING RETURNING id"),
        {quiz.id, quiz.title, quiz.pointsReward}, [](QSqlQuery &query) { return query.next(); });
    if (!added)
        return;
    // Positions are stored from 1 in list order, so the third question gets position 3. Question
    // ids are left to the database.
    for (qsizetype position = 0; position < quiz.questions.size(); ++position) {
        const QuizQuestion &question = quiz.questions.at(position);
        m_database.run(QStringLiteral("INSERT INTO quiz_questions (quiz_id, position, question, "
                                      "option_a, option_b, option_c, option_d, correct_option, "
                                      "explanation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {quiz.id, int(position) + 1, question.question, question.options[0],
                        question.options[1], question.options[2], question.options[3],
                        QString(question.correctOption), question.explanation});
    }
}

// The conflict target is (user_id, quiz_id), so only the first insert for a pair returns a row.
// Because the check and the insert are one statement, this holds even when two submissions arrive
// together.
bool QuizStore::grantOnce(const QuizReward &reward) const
{
    return m_database.read(
        QStringLiteral("INSERT INTO quiz_rewards (user_id, quiz_id, score, total, points_earned, "
                       "rewarded_at) VALUES (?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (user_id, quiz_id) DO NOTHING RETURNING quiz_id"),
        {reward.userId, reward.quizId, reward.score, reward.total, reward.points,
         storedTime(reward.now)},
        [](QSqlQuery &query) { return query.next(); });
}
