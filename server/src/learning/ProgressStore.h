#pragma once

#include "learning/Audience.h"
#include "learning/CourseContent.h"
#include "learning/LessonProgress.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class Database;

// How a lesson came to be completed; stored for the staff's statistics.
enum class CompletionPath {
    Step, // a lesson without video, confirmed by the learner
    Video, // the reported video position reached the watched share
    MarkWatched, // the learner asked after the video counted as watched
    External, // the learner confirmed watching outside the program
};

struct Completion
{
    qint64 userId = 0;
    LessonContent lesson;
    CompletionPath path = CompletionPath::Step;
    int lessonsInTheme = 0;
    int themesInProgramme = 0; // themes that count towards finishing the programme
    QDateTime now;
};

struct CompletionOutcome
{
    bool newlyCompleted = false; // false: an earlier request completed it
    int xpEarned = 0;
    int pointsEarned = 0;
    bool themeCompleted = false;
    bool programmeCompleted = false;
};

// Where the furthest reported position and the video's length stand after a report.
struct WatchedPosition
{
    int furthestSecond = 0;
    int durationSeconds = 0;
};

// One watch-progress report: the position a learner's player reached in a lesson's video.
struct PositionReport
{
    qint64 userId = 0;
    qint64 lessonId = 0;
    int second = 0;
    int durationSeconds = 0;
    QDateTime now;
};

// What judging one of a learner's requests reads: the programme's clock, the learner's lesson
// progress by lesson id, and the moment each of the learner's finished themes was finished, by
// course id.
struct LearnerProgress
{
    QDateTime now;
    QHash<qint64, LessonProgress> lessons;
    QHash<qint64, QDateTime> finishedThemes;
};

// Per-learner progress rows. Every write is one statement or one transaction, so instances
// and requests running side by side never grant a reward or finish a theme twice.
class ProgressStore
{
public:
    explicit ProgressStore(const Database &database);

    // All three in one statement: every viewer's progress report each second is judged on them,
    // and each further round trip to the database adds to every viewer's wait.
    LearnerProgress learner(qint64 userId, Audience audience) const;

    void markStarted(qint64 userId, qint64 lessonId, const QDateTime &now) const;
    // Keeps each report's position where it is the furthest, the whole group at once (one
    // statement, or one transaction when it is very large); the results are in the order of the
    // reports.
    QList<WatchedPosition> recordPositions(const QList<PositionReport> &reports) const;

    // Completes the lesson, grants its reward and, when it was the theme's last open lesson,
    // finishes the theme: each exactly once, whoever else asks at the same moment.
    CompletionOutcome complete(const Completion &completion) const;

private:
    const Database &m_database;
};
