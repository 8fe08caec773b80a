#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// One row of the result: the question it answers, whether the answer was right, and why.
class QuizAnswerRecord
{
    Q_GADGET
    QML_VALUE_TYPE(quizAnswerRecord)
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(bool correct MEMBER correct CONSTANT)
    Q_PROPERTY(QString explanation MEMBER explanation CONSTANT)

public:
    QString question; // empty when the server scored more questions than were shown
    bool correct = false;
    QString explanation;
};

struct QuizAnswerRecordList
{
    Q_GADGET
    QML_FOREIGN(QList<QuizAnswerRecord>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(QuizAnswerRecord)
};

// The server's verdict on a submitted quiz as the result view shows it. A field the server left
// out counts as 0 (score, total, points_earned) or as empty (message, explanation).
class QuizResultRecord
{
    Q_GADGET
    QML_VALUE_TYPE(quizResultRecord)
    Q_PROPERTY(int percent MEMBER percent CONSTANT)
    Q_PROPERTY(bool excellent READ excellent CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString scoreLine READ scoreLine CONSTANT)
    Q_PROPERTY(bool showsMessage READ showsMessage CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString pointsLine READ pointsLine CONSTANT)
    Q_PROPERTY(QList<QuizAnswerRecord> answers MEMBER answers CONSTANT)

public:
    static QuizResultRecord fromJson(const QJsonObject &result);

    int score = 0;
    int total = 0;
    int percent = 0; // 0 without a total of at least 1
    int pointsEarned = 0;
    QString message;
    QList<QuizAnswerRecord> answers;

    bool excellent() const { return percent >= 80; }
    QString headline() const;
    QString scoreLine() const;
    // A quiz rewarded before: the server's note stands where the points would.
    bool showsMessage() const { return pointsEarned == 0 && !message.isEmpty(); }
    QString pointsLine() const;
    // The mascot praises a pass, but not a repeat that earned nothing, whatever its score.
    bool praised() const { return percent >= 60 && !showsMessage(); }
};
