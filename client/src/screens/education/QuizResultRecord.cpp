/*
 * Turns the server's answer to a submitted quiz into the record the result view reads, and formats
 * that record's three display lines. fromJson copies the counts and message, works out the
 * percentage, and adds one answer row per "results" entry. Each row's question is left empty for
 * the caller to fill. headline, scoreLine and pointsLine only format the stored fields.
 */
#include "screens/education/QuizResultRecord.h"

#include "utils/Json.h"

#include <QJsonArray>

#include <cmath>

QuizResultRecord QuizResultRecord::fromJson(const QJsonObject &result)
{
    QuizResultRecord record;
    record.score = Json::intOr(result, QStringLiteral("score"));
    record.total = Json::intOr(result, QStringLiteral("total"));
    // A total below 1 gives 0 rather than dividing by zero; otherwise the percentage is rounded,
    // so 2 of 3 gives 66.67, which becomes 67.
    record.percent
        = record.total < 1 ? 0 : int(std::lround(double(record.score) / record.total * 100));
    record.pointsEarned = Json::intOr(result, QStringLiteral("points_earned"));
    record.message = Json::textOr(result, QStringLiteral("message"));
    for (const QJsonValue &row : result.value(QStringLiteral("results")).toArray()) {
        record.answers.append(
            QuizAnswerRecord{{},
                             Json::boolIsTrue(row.toObject(), QStringLiteral("correct")),
                             Json::textOr(row.toObject(), QStringLiteral("explanation"))});
    }
    return record;
}

QString QuizResultRecord::headline() const
{
    // The headline follows excellent(): 4 of 5 is 80 and gets the first text, while 3 of 4 is 75
    // and gets the second.
    return excellent() ? QStringLiteral("Отлично!") : QStringLiteral("Неплохо!");
}

QString QuizResultRecord::scoreLine() const
{
    return QStringLiteral("%1 из %2 правильных ответов (%3%)").arg(score).arg(total).arg(percent);
}

QString QuizResultRecord::pointsLine() const
{
    return QStringLiteral("+%1 баллов").arg(pointsEarned);
}
