#pragma once

#include "learning/Audience.h"

#include <QList>
#include <QString>

#include <optional>

// A lesson as its authors wrote it; the same for every learner.
struct LessonContent
{
    qint64 id = 0;
    qint64 courseId = 0;
    QString contentKey; // the stable name the seed recognises it by
    int orderIndex = 0;
    QString title;
    QString description;
    QString kind; // "video_lesson", or a step without video: "summary", "test", …
    QString videoFile; // a file name in the audience's CDN folder; empty: no video
    int xpReward = 0;
    int pointsReward = 0;
    std::optional<qint64> quizId;

    bool hasVideo() const { return !videoFile.isEmpty(); }
};

// A theme of one audience's programme, with its lessons in their order.
struct CourseContent
{
    qint64 id = 0;
    QString contentKey;
    Audience audience = Audience::Teen;
    int orderIndex = 0; // the theme number people see
    QString title;
    QString description;
    QList<LessonContent> lessons;
};
