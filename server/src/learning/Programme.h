#pragma once

#include "learning/CourseContent.h"
#include "learning/LessonProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One learner's programme at one moment: every theme and lesson with the learner's progress and
// whether it is open, as LearningRules::evaluate decided.
struct LessonView
{
    LessonContent content;
    LessonProgress progress;
    bool unlocked = false;
    QString unlockMessage; // why it is closed; empty when open
};

struct ThemeView
{
    CourseContent content; // its lessons are in `lessons` below, with their states
    QList<LessonView> lessons;
    int completedLessons = 0;
    std::optional<QDateTime> finishedAt;
    bool comingSoon = false; // no lessons yet: shown as not released
    bool unlocked = false;
    QString unlockMessage;

    bool finished() const { return finishedAt.has_value(); }
};

struct Programme
{
    Audience audience = Audience::Teen;
    QList<ThemeView> themes;

    // Themes that count towards finishing the programme (those released), and how many of
    // them the learner finished.
    int themesInProgramme() const;
    int themesFinished() const;
    // Every released theme finished: the ambassador certificate is earned.
    bool allThemesFinished() const
    {
        return themesInProgramme() > 0 && themesFinished() >= themesInProgramme();
    }

    const ThemeView *theme(qint64 courseId) const;
    // The lesson and its theme; nullopt when the programme has no such lesson.
    struct LessonPlace
    {
        const ThemeView *theme;
        const LessonView *lesson;
    };
    std::optional<LessonPlace> lesson(qint64 lessonId) const;
};
