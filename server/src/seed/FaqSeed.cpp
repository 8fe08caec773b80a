/*
 * Reads faq.json, a list of FAQ entries, and checks each one in file order, throwing SeedError
 * with the entry's number at the first problem.
 */
#include "seed/FaqSeed.h"

#include "seed/SeedError.h"
#include "seed/SeedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString fileName = QStringLiteral("faq.json");

constexpr qsizetype longestQuestion = 300;
constexpr qsizetype longestAnswer = 3000;

[[noreturn]] void refuse(qsizetype number, const QString &problem)
{
    throw SeedError(
        QStringLiteral("Файл %1, запись %2: %3").arg(fileName).arg(number).arg(problem));
}

// Trims the field before the checks, so spaces alone count as unfilled and surrounding spaces do
// not count toward the limit. An optional field may be empty but is still held to its limit.
QString text(const QJsonObject &object, const QString &field, qsizetype longest, qsizetype number,
             bool required = true)
{
    const QString value = object.value(field).toString().trimmed();
    if (required && value.isEmpty())
        refuse(number, QStringLiteral("не заполнено поле «%1»").arg(field));
    if (value.size() > longest)
        refuse(number, QStringLiteral("поле «%1» длиннее %2 символов").arg(field).arg(longest));
    return value;
}

} // namespace

QList<FaqEntry> readFaqSeed(const QDir &directory)
{
    const QJsonDocument document = readSeedJson(directory, fileName);
    if (document.isNull())
        return {};
    if (!document.isArray())
        throw SeedError(QStringLiteral("Файл %1 должен содержать список вопросов").arg(fileName));

    // The key is checked as given, without trimming: "sleep_1" passes, while " sleep", "Sleep" or
    // a key of 65 characters is refused.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_-]{1,64}$"));
    QList<FaqEntry> entries;
    QSet<QString> keys;
    for (const QJsonValue &value : document.array()) {
        // number is the entry's place from 1, since every earlier entry was either appended or has
        // thrown.
        const qsizetype number = entries.size() + 1;
        const QJsonObject object = value.toObject();
        FaqEntry entry;
        entry.key = object.value(QStringLiteral("key")).toString();
        if (!keyPattern.match(entry.key).hasMatch())
            refuse(number,
                   QStringLiteral("«key» — от 1 до 64 латинских строчных букв, цифр, "
                                  "«_» и «-»"));
        if (keys.contains(entry.key))
            refuse(number, QStringLiteral("ключ «%1» уже встречался").arg(entry.key));
        keys.insert(entry.key);
        // A missing audience, or one that is not text, counts as all.
        const std::optional<FaqAudience> audience = faqAudienceFromName(
            object.value(QStringLiteral("audience")).toString(QStringLiteral("all")));
        if (!audience)
            refuse(number, QStringLiteral("«audience» — одно из all, teen, parent"));
        entry.audience = *audience;
        entry.question = text(object, QStringLiteral("question"), longestQuestion, number);
        // keywords is optional and shares the question's 300-character limit.
        entry.keywords = text(object, QStringLiteral("keywords"), longestQuestion, number, false);
        entry.answer = text(object, QStringLiteral("answer"), longestAnswer, number);
        entries.append(entry);
    }
    return entries;
}
