#pragma once

#include "learning/Programme.h"
#include "learning/QuizContent.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

// The learning programme's rules. The server decides every one of them; the client shows what it
// is told. They all live here.
//
// Audiences. Teens and parents each follow their own programme (audienceOf): a learner sees and
// touches only the themes of their own audience. Staff follow none.
//
// Themes open in order, one a day. The first released theme is open from the start. Every later
// theme opens once the theme before it is finished, and not before the programme's next calendar
// day: finishing theme 1 in the evening opens theme 2 at midnight. The programme has one calendar,
// Moscow days (UTC+3, no daylight saving), and takes the moment from ProgrammeClock, the
// database's clock, so every instance agrees on the day. A finished theme stays open for review.
// A theme without lessons is "coming soon": closed, and left out of the order, so it neither
// counts towards the programme nor holds the next theme back.
//
// Lessons open in order inside an open theme: the first at once, each later one when the one
// before it is completed. A completed lesson stays open.
//
// Completion. A lesson without video is completed when the learner says so (/complete). A video
// lesson is completed by watching it: when the furthest reported position reaches watchedPercent
// of the reported duration, the server completes it within that report (auto_completed).
// mark-watched completes a lesson whose stored progress reached that share, and
// mark-watched-external one the learner says they watched outside the program. A completed lesson
// is not completed again: later calls answer that nothing more was earned. The server trusts the
// positions it is sent, as it must: queued offline progress arrives as one report.
//
// Rewards. A lesson grants its xp_reward and points_reward once, together with its completion
// (one conditional write in ProgressStore::complete).
//
// Finishing. The completion of a theme's last open lesson finishes the theme: that answer alone
// says theme_completed, and is_last_theme when every released theme is now finished. The
// ambassador record counts the finished released themes of a teen.
//
// Quizzes. A quiz belongs to the lesson that names it (quiz_id) and is open exactly when that
// lesson is: to the lesson's audience only, once the lesson has opened for the learner. The
// program offers the quiz after the lesson is completed; the server asks no more than an open
// lesson, the same gate as every other action on it. The right answers never leave the server
// before a submission. A submission answers every question of the quiz with one letter, a to d,
// and the server scores it (scoreQuiz). The quiz's points_reward is granted once per learner and
// quiz, with the first submission whatever its score (one conditional insert in
// QuizStore::grantOnce); every later submission is scored all the same and answers 0 points with
// quizAlreadyRewarded.
namespace LearningRules {

constexpr int watchedPercent = 90;
constexpr int programmeUtcOffsetSeconds = 3 * 60 * 60;

// The programme's calendar day of a moment.
QDate programmeDay(const QDateTime &moment);

bool watchedEnough(int furthestSecond, int durationSeconds);

// Whether mark-watched would complete the lesson now.
bool canMarkWatched(const LessonProgress &progress);

// Every theme and lesson of the audience's content with the learner's progress, open or closed
// with the reason in the learner's words.
Programme evaluate(Audience audience, const QList<CourseContent> &courses,
                   const QHash<qint64, LessonProgress> &progress,
                   const QHash<qint64, QDateTime> &finishedThemes, const QDateTime &now);

inline const QString quizAlreadyRewarded = QStringLiteral(
    "Баллы за этот тест уже начислены — за повторное прохождение они не добавляются");

struct QuizScore
{
    int score = 0; // questions answered right
    int total = 0; // questions scored: all of the quiz's
    QList<bool> correct; // per question, in the quiz's order
};

// answers: the chosen letter by question id, one for every question of the quiz.
QuizScore scoreQuiz(const QuizContent &quiz, const QHash<qint64, QChar> &answers);

} // namespace LearningRules
