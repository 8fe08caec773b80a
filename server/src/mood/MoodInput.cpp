/*
 * Validates a mood record's JSON body field by field and turns it into a MoodRecordInput, or into
 * the Russian message for the first field that fails. Checks run in a fixed order (word, group,
 * mood, energy, factors, note, tags), so a body with several faults reports only the earliest.
 * Text fields are trimmed before their emptiness and length checks.
 */
#include "mood/MoodInput.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

const QStringList emotionGroups{QStringLiteral("pleasant"), QStringLiteral("neutral"),
                                QStringLiteral("unpleasant"), QStringLiteral("anxiety")};

// Accepts only a JSON number with no fractional part inside lowest..highest, both ends included:
// with 1..5, 3 gives 3, while 3.5, 0, 6 and the string "3" give nullopt.
std::optional<int> wholeNumberIn(const QJsonValue &value, int lowest, int highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < lowest || number > highest)
        return std::nullopt;
    return int(number);
}

// Absent or null is an empty list.
std::optional<QStringList> shortTexts(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QStringList();
    // A list longer than mostListItems fails as a whole; nothing is truncated.
    if (!value.isArray() || value.toArray().size() > MoodInput::mostListItems)
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &item : value.toArray()) {
        const QString text = item.toString().trimmed();
        // Each item must be a string that is non-empty after trimming and at most longestListItem
        // characters; one bad item rejects the whole list.
        if (!item.isString() || text.isEmpty() || text.size() > MoodInput::longestListItem)
            return std::nullopt;
        texts.append(text);
    }
    return texts;
}

} // namespace

namespace MoodInput {

std::variant<MoodRecordInput, QString> record(const QJsonObject &body)
{
    MoodRecordInput record;
    const QJsonValue word = body.value(QStringLiteral("emotion_word"));
    record.emotionWord = word.toString().trimmed();
    if (!word.isString() || record.emotionWord.isEmpty())
        return QStringLiteral("Выбери одно слово — как ты себя чувствуешь");
    if (record.emotionWord.size() > longestWord)
        return QStringLiteral("Слово эмоции — не длиннее %1 символов").arg(longestWord);

    const QJsonValue group = body.value(QStringLiteral("emotion_group"));
    record.emotionGroup = group.toString().trimmed();
    // The group may be absent, null or a string. A blank string leaves no group, and any other
    // text must match one of the four names exactly after trimming.
    if (!(group.isUndefined() || group.isNull() || group.isString())
        || (!record.emotionGroup.isEmpty() && !emotionGroups.contains(record.emotionGroup))) {
        return QStringLiteral("Неизвестная группа эмоций");
    }

    const std::optional<int> mood = wholeNumberIn(body.value(QStringLiteral("mood")), 1, 5);
    if (!mood)
        return QStringLiteral("Оценка настроения — целое число от 1 до 5");
    record.mood = *mood;

    const QJsonValue energy = body.value(QStringLiteral("energy"));
    // Energy is optional: absent or null leaves it unset, but a value that is present must be a
    // whole number from 1 to 10.
    if (!energy.isUndefined() && !energy.isNull()) {
        record.energy = wholeNumberIn(energy, 1, 10);
        if (!record.energy)
            return QStringLiteral("Самочувствие — целое число от 1 до 10");
    }

    const std::optional<QStringList> factors = shortTexts(body.value(QStringLiteral("factors")));
    if (!factors) {
        return QStringLiteral("Факторы — список не длиннее %1 строк, каждая до %2 символов")
            .arg(mostListItems)
            .arg(longestListItem);
    }
    record.factors = *factors;

    const QJsonValue note = body.value(QStringLiteral("note"));
    record.note = note.toString().trimmed();
    if (!(note.isUndefined() || note.isNull() || note.isString()))
        return QStringLiteral("Заметка должна быть текстом");
    if (record.note.size() > longestNote)
        return QStringLiteral("Заметка — не больше %1 символов").arg(longestNote);

    const std::optional<QStringList> tags = shortTexts(body.value(QStringLiteral("tags")));
    if (!tags) {
        return QStringLiteral("Метки — список не длиннее %1 строк, каждая до %2 символов")
            .arg(mostListItems)
            .arg(longestListItem);
    }
    record.tags = *tags;
    return record;
}

} // namespace MoodInput
