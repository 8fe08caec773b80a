/*
 * Turns an argument list into a name-to-value map checked against the known options, then answers
 * lookups on it. parse walks the arguments once; the other methods only read the map it filled. A
 * flag is stored with an empty value.
 */
#include "common/CommandOptions.h"

#include <algorithm>

std::optional<CommandOptions> CommandOptions::parse(const QStringList &arguments,
                                                    const QList<KnownOption> &knownOptions,
                                                    QString *error)
{
    CommandOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Any argument without "--", a single-dash "-v" included, stops the parse; error is
        // written only on failure, but must then point somewhere.
        if (!argument.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("Лишний аргумент командной строки: «%1»").arg(argument);
            return std::nullopt;
        }
        QString name = argument.mid(2);
        std::optional<QString> inlineValue;
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            // Splits at the first '=', so "--title=a=b" gives name "title" and value "a=b";
            // "--port=" gives an empty value.
            inlineValue = name.mid(equals + 1);
            name.truncate(equals);
        }
        const auto option
            = std::find_if(knownOptions.cbegin(), knownOptions.cend(),
                           [&](const KnownOption &known) { return known.name == name; });
        if (option == knownOptions.cend()) {
            *error = QStringLiteral("Неизвестный параметр: «--%1»").arg(name);
            return std::nullopt;
        }
        if (!option->takesValue) {
            if (inlineValue) {
                *error = QStringLiteral("Параметр «--%1» не принимает значения").arg(name);
                return std::nullopt;
            }
            options.m_values.insert(name, QString());
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("Не указано значение параметра «--%1»").arg(name);
                return std::nullopt;
            }
            // The next argument is taken as it is, even when it begins with "--": "--db --port"
            // gives db the value "--port".
            inlineValue = arguments.at(++i);
        }
        // A repeated option overwrites the earlier entry, so the last one wins.
        options.m_values.insert(name, *inlineValue);
    }
    return options;
}

bool CommandOptions::has(const QString &name) const
{
    return m_values.contains(name);
}

QString CommandOptions::value(const QString &name, const QString &fallback) const
{
    return m_values.value(name, fallback);
}

std::optional<qint64> CommandOptions::integer(const QString &name, qint64 fallback, qint64 minimum,
                                              qint64 maximum, QString *error) const
{
    // The fallback is returned without checking it against minimum and maximum.
    if (!has(name))
        return fallback;
    bool ok = false;
    // toLongLong fails on trailing text, so "12abc" is refused like a number out of range.
    const qint64 number = value(name).toLongLong(&ok);
    if (!ok || number < minimum || number > maximum) {
        *error = QStringLiteral("Параметр «--%1» должен быть целым числом от %2 до %3")
                     .arg(name)
                     .arg(minimum)
                     .arg(maximum);
        return std::nullopt;
    }
    return number;
}

bool CommandOptions::requireAll(const QStringList &names, QString *error) const
{
    for (const QString &name : names) {
        // A flag holds an empty value, so naming one here always fails; a whitespace-only value
        // fails too.
        if (value(name).trimmed().isEmpty()) {
            *error = QStringLiteral("Не указан параметр «--%1»").arg(name);
            return false;
        }
    }
    return true;
}
