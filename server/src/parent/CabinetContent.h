#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The parent cabinet's library as the seed gives it. Every entry keeps the id the seed names it
// by: the program opens scenarios and algorithms by these ids, and a tip's id is its day in the
// series.
struct ParentTip
{
    qint64 id = 0;
    QString text;
};

struct ParentDialog
{
    qint64 id = 0;
    QString title;
    QString situation;
    QString wrong; // one utterance a line: "Родитель: …", "Подросток: …", or a stage direction
    QString whyWrong;
    QString right;
    QString whyRight;
};

struct ParentAlgorithm
{
    qint64 id = 0;
    QString title;
    QStringList steps;
};

struct CabinetContent
{
    QList<ParentTip> tips;
    QList<ParentDialog> dialogs;
    QList<ParentAlgorithm> algorithms;
};
