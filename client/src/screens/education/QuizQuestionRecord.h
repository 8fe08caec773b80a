#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

// One question of a quiz as its view shows it: the text and the four options a to d.
class QuizQuestionRecord
{
    Q_GADGET
    QML_VALUE_TYPE(quizQuestionRecord)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)

public:
    static QuizQuestionRecord fromJson(const QJsonObject &question);
    // The key an answer names a question by: the server's id as text, whatever scalar it came
    // as (12 and "12" alike; never "12.0").
    static QString idText(const QJsonValue &id);

    QString id;
    QString text;
    QStringList options; // a, b, c, d
};
