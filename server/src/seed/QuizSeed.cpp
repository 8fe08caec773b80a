/*
 * Parses the quiz seed file into QuizContent values and adds the missing ones to the database.
 * readQuizSeed walks the array, readQuiz checks each quiz's id, title, reward and question list,
 * and readQuestion checks each question. Every check goes through a Place that carries the
 * position being read, such as "тест 2, вопрос 3", so the SeedError it throws names that place.
 * Quiz ids must be unique within the file. addMissingQuizzes passes each quiz to
 * QuizStore::addIfMissing.
 */
#include "seed/QuizSeed.h"

#include "learning/QuizStore.h"
#include "seed/SeedError.h"
#include "seed/SeedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

const QString fileName = QStringLiteral("quizzes.json");

// More would not fit one sitting of a teenager; the program shows one question at a time.
constexpr int mostQuestions = 20;
// Inclusive upper bound for points_reward; readQuiz uses 0 as the lower bound.
constexpr int largestReward = 1000;

// Checks one place of the file (a quiz, or a question of it) and names it in every refusal.
class Place
{
public:
    // where is the human-readable location placed in front of every problem this Place reports.
    explicit Place(QString where)
        : m_where(std::move(where))
    {}

    // Being noreturn lets the checks below call refuse without a return or else branch after it.
    [[noreturn]] void refuse(const QString &problem) const
    {
        throw SeedError(QStringLiteral("Файл %1, %2: %3").arg(fileName, m_where, problem));
    }

    QString text(const QJsonObject &object, const QString &field) const
    {
        const QString text = object.value(field).toString().trimmed();
        if (text.isEmpty())
            refuse(QStringLiteral("не заполнено поле «%1»").arg(field));
        return text;
    }

    // Accepts only a JSON number with no fraction, within lowest..highest inclusive.
    qint64 wholeNumber(const QJsonObject &object, const QString &field, qint64 lowest,
                       qint64 highest) const
    {
        const QJsonValue value = object.value(field);
        const double number = value.toDouble(-1);
        // isDouble rejects strings and other non-numbers, so "3" fails. Comparing with its qint64
        // cast rejects fractions: 2.5 casts to 2, differs, and is refused.
        if (!value.isDouble() || number != qint64(number) || number < lowest || number > highest)
            refuse(QStringLiteral("«%1» должно быть целым числом от %2 до %3")
                       .arg(field)
                       .arg(lowest)
                       .arg(highest));
        return qint64(number);
    }

private:
    QString m_where;
};

QuizQuestion readQuestion(const QJsonObject &object, const Place &place)
{
    QuizQuestion question;
    question.question = place.text(object, QStringLiteral("question"));
    const QJsonArray options = object.value(QStringLiteral("options")).toArray();
    // The array must have exactly as many entries as question.options has slots, so the loop fills
    // every slot and never writes past the end.
    if (options.size() != int(question.options.size()))
        place.refuse(QStringLiteral("у вопроса должно быть ровно четыре варианта («options»)"));
    for (qsizetype i = 0; i < options.size(); ++i) {
        question.options[i] = options.at(i).toString().trimmed();
        if (question.options[i].isEmpty())
            place.refuse(QStringLiteral("вариант %1 пуст").arg(i + 1));
    }
    const QString answer = object.value(QStringLiteral("answer")).toString();
    // Exactly one character from a to d; "A" or "ab" are refused.
    if (answer.size() != 1 || answer.at(0) < QLatin1Char('a') || answer.at(0) > QLatin1Char('d'))
        place.refuse(QStringLiteral("«answer» должно быть одной из букв a, b, c, d"));
    // The letter itself is stored, not an index into options.
    question.correctOption = answer.at(0);
    question.explanation = place.text(object, QStringLiteral("explanation"));
    return question;
}

// position is the quiz's 1-based place in the file and appears in every message about it.
QuizContent readQuiz(const QJsonObject &object, int position)
{
    const Place place(QStringLiteral("тест %1").arg(position));
    QuizContent quiz;
    quiz.id = place.wholeNumber(object, QStringLiteral("id"), 1, qint64(1e12));
    quiz.title = place.text(object, QStringLiteral("title"));
    quiz.pointsReward
        = int(place.wholeNumber(object, QStringLiteral("points_reward"), 0, largestReward));
    const QJsonArray questions = object.value(QStringLiteral("questions")).toArray();
    // A missing or non-array "questions" becomes an empty array and is refused here as well.
    if (questions.isEmpty() || questions.size() > mostQuestions)
        place.refuse(QStringLiteral("в тесте должно быть от 1 до %1 вопросов").arg(mostQuestions));
    for (qsizetype i = 0; i < questions.size(); ++i) {
        quiz.questions.append(
            readQuestion(questions.at(i).toObject(),
                         Place(QStringLiteral("тест %1, вопрос %2").arg(position).arg(i + 1))));
    }
    return quiz;
}

} // namespace

QList<QuizContent> readQuizSeed(const QDir &directory)
{
    const QJsonDocument document = readSeedJson(directory, fileName);
    if (document.isNull())
        return {};
    if (!document.isArray())
        throw SeedError(QStringLiteral("Файл %1 должен содержать список тестов").arg(fileName));
    QList<QuizContent> quizzes;
    QSet<qint64> ids;
    const QJsonArray entries = document.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // readQuiz runs first, so a malformed duplicate reports its own fault before the duplicate
        // id.
        const QuizContent quiz = readQuiz(entries.at(i).toObject(), int(i) + 1);
        // This Place is created only to build the refusal with the quiz's position.
        if (ids.contains(quiz.id))
            Place(QStringLiteral("тест %1").arg(i + 1))
                .refuse(QStringLiteral("номер %1 встречается дважды").arg(quiz.id));
        ids.insert(quiz.id);
        quizzes.append(quiz);
    }
    return quizzes;
}

// Quizzes already stored under their id are left as they are; only the others are added.
void addMissingQuizzes(const QList<QuizContent> &quizzes, const Database &database)
{
    const QuizStore store(database);
    for (const QuizContent &quiz : quizzes)
        store.addIfMissing(quiz);
}
