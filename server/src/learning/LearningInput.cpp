/*
 * Checks what the learning routes take from the path and JSON bodies before anything is stored:
 * record ids, video positions and durations, the source of an outside watch, and quiz answers. A
 * bad value yields nullopt or the Russian text the route sends back with a 422; a good one comes
 * back already clamped or truncated.
 */
#include "learning/LearningInput.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Fifteen digits are far beyond any id and stay exact in the client's JSON numbers (doubles).
constexpr qsizetype longestId = 15;

// Only JSON numbers pass: a string "30", null or a missing field gives nullopt. The bounds are 0
// to longestVideoSeconds inclusive, and 12.9 becomes 12.
std::optional<int> wholeSeconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || seconds < 0 || seconds > LearningInput::longestVideoSeconds)
        return std::nullopt;
    return int(seconds);
}

} // namespace

namespace LearningInput {

// Digits only, so "+5", "-3" and " 7" fail, and "0" fails the positive check; "007" gives 7. At
// most fifteen digits keeps toLongLong from overflowing qint64.
std::optional<qint64> recordId(const QString &text)
{
    if (text.isEmpty() || text.size() > longestId
        || !std::all_of(text.begin(), text.end(),
                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
        return std::nullopt;
    }
    const qint64 id = text.toLongLong();
    return id > 0 ? std::optional(id) : std::nullopt;
}

std::variant<VideoReport, QString> videoReport(const QJsonObject &body)
{
    const std::optional<int> position = wholeSeconds(body.value(QStringLiteral("position_sec")));
    if (!position)
        return QStringLiteral("Позиция видео должна быть числом секунд от 0 до %1")
            .arg(longestVideoSeconds);
    const std::optional<int> duration = wholeSeconds(body.value(QStringLiteral("duration_sec")));
    if (!duration)
        return QStringLiteral("Длительность видео должна быть числом секунд от 0 до %1")
            .arg(longestVideoSeconds);
    // A player rounds its clock its own way; a position a little past the end is the end.
    return VideoReport{*duration > 0 ? std::min(*position, *duration) : *position, *duration};
}

std::optional<QString> problemWithExternalSource(const QJsonObject &body)
{
    const QJsonValue source = body.value(QStringLiteral("source"));
    // Accepts only a missing field or exactly the string "browser"; null, another string or a
    // number is refused.
    if (source.isUndefined() || source == QJsonValue(QStringLiteral("browser")))
        return std::nullopt;
    return QStringLiteral("Неизвестный способ просмотра видео: ожидается «browser»");
}

} // namespace LearningInput

// Walks the quiz's questions rather than the body, so every question must be answered; keys are
// question ids as decimal text.
std::variant<QHash<qint64, QChar>, QString> LearningInput::quizAnswers(const QJsonObject &body,
                                                                       const QuizContent &quiz)
{
    const QJsonValue given = body.value(QStringLiteral("answers"));
    if (!given.isObject())
        return QStringLiteral("Не переданы ответы на вопросы теста");
    const QJsonObject answers = given.toObject();
    QHash<qint64, QChar> chosen;
    for (const QuizQuestion &question : quiz.questions) {
        const QJsonValue answer = answers.value(QString::number(question.id));
        if (answer.isUndefined())
            return QStringLiteral("Ответы даны не на все вопросы теста");
        const QString letter = answer.toString();
        // toString gives an empty string for a non-string answer, so numbers and null fail this
        // check too.
        if (letter.size() != 1 || letter.at(0) < QLatin1Char('a')
            || letter.at(0) > QLatin1Char('d'))
            return QStringLiteral("Ответ на вопрос — одна из букв a, b, c или d");
        chosen.insert(question.id, letter.at(0));
    }
    // Every question is answered once, so anything more names a question this quiz lacks.
    if (answers.size() > chosen.size())
        return QStringLiteral("В ответах есть вопрос, которого нет в этом тесте");
    return chosen;
}
