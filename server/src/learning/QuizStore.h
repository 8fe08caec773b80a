#pragma once

#include "learning/QuizContent.h"

#include <QDateTime>

#include <optional>

class Database;

// What a learner's first submission of a quiz earned, kept so that no later one earns again.
struct QuizReward
{
    qint64 userId = 0;
    qint64 quizId = 0;
    int score = 0;
    int total = 0;
    int points = 0;
    QDateTime now;
};

// The quizzes in the database, added by the seed, and the rewards granted for them.
class QuizStore
{
public:
    explicit QuizStore(const Database &database);

    std::optional<QuizContent> quiz(qint64 quizId) const;
    // The lesson that names the quiz; nullopt when none does.
    std::optional<qint64> owningLesson(qint64 quizId) const;

    // Adds the quiz with its questions unless one with its id is stored: what an operator
    // changed stays as it is.
    void addIfMissing(const QuizContent &quiz) const;

    // Records the reward unless the learner was rewarded for this quiz before; true when this
    // call granted it. One statement, so two submissions side by side grant it once.
    bool grantOnce(const QuizReward &reward) const;

private:
    const Database &m_database;
};
