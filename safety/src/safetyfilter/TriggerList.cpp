/*
 * Loads the trigger list from JSON. Each level's entries are normalised, checked, deduplicated
 * within the level and reduced to needles that share one numbering across all levels. Only after
 * every phrase is read is the alphabet built from the needles, then the index over them. The fuzzy
 * forms come last, since FuzzyWord sizes its masks by the finished alphabet. Problems go to the
 * caller's list when one is given, and the entry or level concerned is skipped.
 */
#include "safetyfilter/TriggerList.h"

#include "safetyfilter/SafetyText.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QString shippedListPath = QStringLiteral(":/safety/safety_triggers.json");

int slotOf(SafetyLevel level)
{
    // The slot is the level's position in levels: High 0, Medium 1, Low 2.
    return int(std::find(TriggerList::levels.begin(), TriggerList::levels.end(), level)
               - TriggerList::levels.begin());
}

void note(QStringList *problems, const QString &problem)
{
    if (problems)
        problems->append(problem);
}

// The texts that must all occur for the phrase to match, before typing errors are considered.
QStringList needlesOf(const QString &normalized)
{
    // "bad" gives ["bad"]; "a bad day" gives ["bad", "day"]; "i am" has no word over two units and
    // so gives ["i am"] whole.
    const QStringList words = normalized.split(QLatin1Char(' '));
    if (words.size() == 1)
        return words;
    QStringList major;
    for (const QString &word : words) {
        if (word.size() > TriggerList::longestMinorWord)
            major.append(word);
    }
    return major.isEmpty() ? QStringList{normalized} : major;
}

} // namespace

TriggerList TriggerList::shipped()
{
    QFile file(shippedListPath);
    // An unreadable resource gives an empty list with no problem reported.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromJson(file.readAll());
}

TriggerList TriggerList::fromJson(const QByteArray &json, QStringList *problems)
{
    TriggerList list;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        note(problems,
             QStringLiteral("Список не читается как JSON (ошибка около байта %1)")
                 .arg(error.offset));
        return list;
    }
    if (!document.isObject()) {
        note(problems,
             QStringLiteral("Список должен быть объектом JSON с ключами "
                            "«high», «medium» и «low»"));
        return list;
    }

    QStringList needles;
    QHash<QString, int> needleNumbers;
    for (const SafetyLevel level : levels) {
        const QString key = safetyLevelName(level);
        const QJsonValue value = document.object().value(key);
        // A missing or null level is simply empty and is not reported.
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isArray()) {
            note(problems, QStringLiteral("«%1»: ожидается список фраз").arg(key));
            continue;
        }
        // Repeats are looked for within one level only; the same phrase may stand in two levels.
        QSet<QString> seen;
        const QJsonArray entries = value.toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!entries[i].isString()) {
                note(problems,
                     QStringLiteral("«%1», фраза %2: ожидается текст").arg(key).arg(i + 1));
                continue;
            }
            TriggerPhrase phrase;
            phrase.written = entries[i].toString();
            phrase.normalized = SafetyText::normalize(phrase.written);
            if (phrase.normalized.isEmpty()) {
                note(problems,
                     QStringLiteral("«%1», «%2»: в фразе нет ни буквы, ни цифры")
                         .arg(key, phrase.written));
                continue;
            }
            // A phrase written twice would count as two different matches of one concern.
            if (seen.contains(phrase.normalized)) {
                note(
                    problems,
                    QStringLiteral("«%1», «%2»: повтор, фраза пропущена").arg(key, phrase.written));
                continue;
            }
            seen.insert(phrase.normalized);
            for (const QString &needle : needlesOf(phrase.normalized)) {
                // One number per distinct needle across all levels, so a word shared by several
                // phrases is indexed once and each phrase stores the same number.
                auto number = needleNumbers.constFind(needle);
                if (number == needleNumbers.cend()) {
                    number = needleNumbers.insert(needle, int(needles.size()));
                    needles.append(needle);
                }
                phrase.needles.append(*number);
            }
            list.m_phrases[slotOf(level)].append(phrase);
        }
    }

    // Only needle units get numbers; a fuzzy phrase is one word and so its own needle, which gives
    // each of its units a number.
    for (const QString &needle : std::as_const(needles))
        list.m_alphabet.add(needle);
    list.m_index = PhraseIndex(needles, list.m_alphabet);
    for (QList<TriggerPhrase> &phrases : list.m_phrases) {
        for (TriggerPhrase &phrase : phrases) {
            if (!phrase.normalized.contains(QLatin1Char(' '))
                && phrase.normalized.size() >= shortestFuzzyPhrase)
                phrase.fuzzy.emplace(phrase.normalized, list.m_alphabet);
        }
    }
    return list;
}

const QList<TriggerPhrase> &TriggerList::phrases(SafetyLevel level) const
{
    return m_phrases[slotOf(level)];
}

bool TriggerList::isEmpty() const
{
    return std::all_of(m_phrases.cbegin(), m_phrases.cend(),
                       [](const QList<TriggerPhrase> &phrases) { return phrases.isEmpty(); });
}
