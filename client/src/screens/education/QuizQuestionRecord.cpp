/*
 * Reads one quiz question from the server and keeps its id as a text key for matching answers.
 * fromJson always produces four options in the order a to d. idText turns a number, boolean or
 * string id into one stable form.
 */
#include "screens/education/QuizQuestionRecord.h"

#include "utils/Json.h"

#include <QJsonValue>

QuizQuestionRecord QuizQuestionRecord::fromJson(const QJsonObject &question)
{
    QuizQuestionRecord record;
    record.id = idText(question.value(QStringLiteral("id")));
    record.text = Json::textOr(question, QStringLiteral("question"));
    // Exactly four entries are always appended; a missing option gets whatever textOr returns for
    // an absent key, so the positions a to d stay in place.
    for (const char *option : {"option_a", "option_b", "option_c", "option_d"})
        record.options.append(Json::textOr(question, QLatin1String(option)));
    return record;
}

QString QuizQuestionRecord::idText(const QJsonValue &id)
{
    if (id.isDouble()) {
        const double number = id.toDouble();
        // A whole number is written without a fraction: 12.0 gives "12", while 12.5 stays "12.5".
        return number == double(qint64(number)) ? QString::number(qint64(number))
                                                : QString::number(number);
    }
    if (id.isBool())
        return id.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Strings come through as they are; null, arrays and objects go through toString.
    return id.toString();
}
