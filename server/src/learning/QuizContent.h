#pragma once

#include <QList>
#include <QString>

#include <array>

// A quiz as its authors wrote it: the questions in their order, each with four options a to d,
// the right one and why it is right.
struct QuizQuestion
{
    qint64 id = 0; // the key a learner's answer names the question by
    QString question;
    std::array<QString, 4> options; // a, b, c, d
    QChar correctOption; // 'a' … 'd'
    QString explanation;
};

struct QuizContent
{
    qint64 id = 0;
    QString title;
    int pointsReward = 0;
    QList<QuizQuestion> questions;
};
