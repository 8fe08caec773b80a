/*
 * Reads the parent cabinet's and forum's seed lists from JSON files in a folder and checks each
 * entry, throwing SeedError at the first problem with the file and the entry's place. listIn turns
 * a file into a JSON array, and Entry wraps one element and refuses with its file and number. Each
 * reader keeps its own set of ids or keys, so duplicates are refused within a file.
 */
#include "seed/CabinetSeed.h"

#include "accounts/UserStore.h"
#include "seed/SeedError.h"
#include "seed/SeedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// A null document from readSeedJson gives an empty list; any other top level that is not an array
// throws.
QJsonArray listIn(const QDir &directory, const QString &name)
{
    const QJsonDocument document = readSeedJson(directory, name);
    if (document.isNull())
        return {};
    if (!document.isArray())
        throw SeedError(QStringLiteral("Файл %1 должен содержать список").arg(name));
    return document.array();
}

// One entry of a seed list, named in every refusal.
class Entry
{
public:
    // A value that is not an object becomes an empty object, so the first field check refuses it.
    Entry(const QString &file, qsizetype number, const QJsonValue &value)
        : m_file(file),
          m_number(number),
          m_object(value.toObject())
    {}

    [[noreturn]] void refuse(const QString &problem) const
    {
        throw SeedError(
            QStringLiteral("Файл %1, запись %2: %3").arg(m_file).arg(m_number).arg(problem));
    }

    // Returns the field trimmed. A missing field, a value that is not text, or one of only spaces
    // is refused as unfilled.
    QString text(const QString &field) const
    {
        const QString text = m_object.value(field).toString().trimmed();
        if (text.isEmpty())
            refuse(QStringLiteral("не заполнено поле «%1»").arg(field));
        return text;
    }

    // Accepts only a JSON number that is a whole number of at least 1: 3 passes, while 0, 2.5, "3"
    // and a repeat are refused. A passing id is added to seen, so the caller keeps one set per
    // file.
    qint64 id(QSet<qint64> &seen) const
    {
        const QJsonValue value = m_object.value(QStringLiteral("id"));
        const qint64 id = value.toInteger(0);
        if (!value.isDouble() || id < 1 || double(id) != value.toDouble())
            refuse(QStringLiteral("«id» должен быть целым числом больше нуля"));
        if (seen.contains(id))
            refuse(QStringLiteral("«id» %1 уже встречался").arg(id));
        seen.insert(id);
        return id;
    }

    const QJsonObject &object() const { return m_object; }

private:
    QString m_file;
    qsizetype m_number;
    QJsonObject m_object;
};

// Each tip is a plain JSON string. Its id is its place in the file, counted from 1, since every
// earlier tip was either appended or has thrown.
QList<ParentTip> readTips(const QDir &directory)
{
    const QString name = QStringLiteral("parent_tips.json");
    QList<ParentTip> tips;
    for (const QJsonValue &value : listIn(directory, name)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            throw SeedError(QStringLiteral("Файл %1, совет %2: нужен непустой текст")
                                .arg(name)
                                .arg(tips.size() + 1));
        }
        tips.append({tips.size() + 1, text});
    }
    return tips;
}

QList<ParentDialog> readDialogs(const QDir &directory)
{
    const QString name = QStringLiteral("parent_dialogs.json");
    QList<ParentDialog> dialogs;
    QSet<qint64> ids;
    for (const QJsonValue &value : listIn(directory, name)) {
        const Entry entry(name, dialogs.size() + 1, value);
        // A braced list evaluates its elements in order, so id is checked before the texts and a
        // refusal names the first bad field.
        dialogs.append(
            {entry.id(ids), entry.text(QStringLiteral("title")),
             entry.text(QStringLiteral("situation")), entry.text(QStringLiteral("wrong")),
             entry.text(QStringLiteral("why_wrong")), entry.text(QStringLiteral("right")),
             entry.text(QStringLiteral("why_right"))});
    }
    return dialogs;
}

QList<ParentAlgorithm> readAlgorithms(const QDir &directory)
{
    const QString name = QStringLiteral("parent_algorithms.json");
    QList<ParentAlgorithm> algorithms;
    QSet<qint64> ids;
    for (const QJsonValue &value : listIn(directory, name)) {
        const Entry entry(name, algorithms.size() + 1, value);
        ParentAlgorithm algorithm{entry.id(ids), entry.text(QStringLiteral("title")), {}};
        // A missing "steps" field, or one that is not an array, reads as an empty array and is
        // refused below. Each step must be non-blank text, and a refusal counts steps from 1.
        for (const QJsonValue &step : entry.object().value(QStringLiteral("steps")).toArray()) {
            const QString text = step.toString().trimmed();
            if (text.isEmpty())
                entry.refuse(QStringLiteral("шаг %1 пуст").arg(algorithm.steps.size() + 1));
            algorithm.steps.append(text);
        }
        if (algorithm.steps.isEmpty())
            entry.refuse(QStringLiteral("нет шагов («steps»)"));
        algorithms.append(algorithm);
    }
    return algorithms;
}

} // namespace

CabinetContent readCabinetSeed(const QDir &directory)
{
    // The files are read in the order tips, dialogs, algorithms; the first one with a problem
    // throws and nothing is returned.
    return {readTips(directory), readDialogs(directory), readAlgorithms(directory)};
}

QList<SeedForumTopic> readForumTopicSeed(const QDir &directory)
{
    const QString name = QStringLiteral("forum_topics.json");
    QList<SeedForumTopic> topics;
    QSet<QString> keys;
    for (const QJsonValue &value : listIn(directory, name)) {
        const Entry entry(name, topics.size() + 1, value);
        // The author e-mail passes through normalizeEmail before it is kept.
        SeedForumTopic topic{entry.text(QStringLiteral("key")),
                             normalizeEmail(entry.text(QStringLiteral("author_email"))),
                             entry.text(QStringLiteral("title")),
                             entry.text(QStringLiteral("content"))};
        // A repeated key is refused only after the entry's other fields have passed.
        if (keys.contains(topic.key))
            entry.refuse(QStringLiteral("ключ «%1» уже встречался").arg(topic.key));
        keys.insert(topic.key);
        topics.append(topic);
    }
    return topics;
}
