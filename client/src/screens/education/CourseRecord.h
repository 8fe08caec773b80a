#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// One theme of the programme as its card shows it. The server's flags are read with the
// contract's own truth tests: `is_locked` counts when true or 1, `is_unlocked` only as the
// boolean true, `is_exclusive` only as the number 1.
class CourseRecord
{
    Q_GADGET
    QML_VALUE_TYPE(courseRecord)
    Q_PROPERTY(int position MEMBER position CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(int doneSteps MEMBER doneSteps CONSTANT)
    Q_PROPERTY(int totalSteps MEMBER totalSteps CONSTANT)
    Q_PROPERTY(bool themeComplete MEMBER themeComplete CONSTANT)
    Q_PROPERTY(bool locked MEMBER locked CONSTANT)
    Q_PROPERTY(bool exclusive MEMBER exclusive CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(bool dimmed READ dimmed CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(QString statusLine READ statusLine CONSTANT)

public:
    // `position` is the card's place in the list, from 0.
    static CourseRecord fromJson(const QJsonObject &course, int position);

    qint64 id = 0;
    int position = 0;
    int number = 1; // "Тема N"
    // The server's theme number, or 1 (not the position): what the parent steps are given.
    int orderIndex = 1;
    QString title; // as the server sent it
    QString description;
    int totalSteps = 0;
    int doneSteps = 0;
    int completedLessons = 0;
    bool themeComplete = false;
    bool locked = false;
    bool unlocked = false;
    bool exclusive = false;
    QString unlockMessage;

    // "Тема N. " and the title, whose own copy of that prefix is dropped.
    QString heading() const;
    // Shown closed: not released yet, or not open to this user.
    bool dimmed() const { return locked || !unlocked; }
    double progress() const;
    // The line under the bar; empty while the theme has steps left.
    QString statusLine() const;
    // Why a tap does not open the theme; empty when it opens.
    QString closedMessage() const;
};

struct CourseRecordList
{
    Q_GADGET
    QML_FOREIGN(QList<CourseRecord>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(CourseRecord)
};
