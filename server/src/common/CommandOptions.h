#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct KnownOption
{
    QString name; // without the leading "--"
    bool takesValue = true;
};

// Command-line options of the form "--name value", "--name=value" or "--flag". Written by hand
// rather than with QCommandLineParser so that every message an operator sees is in Russian.
class CommandOptions
{
public:
    // nullopt with a Russian *error when an option is unknown, lacks its value, or a stray
    // argument is present.
    static std::optional<CommandOptions>
    parse(const QStringList &arguments, const QList<KnownOption> &knownOptions, QString *error);

    bool has(const QString &name) const;
    QString value(const QString &name, const QString &fallback = {}) const;

    // The option's value as a whole number within [minimum, maximum], the fallback when absent,
    // nullopt with a Russian *error otherwise.
    std::optional<qint64> integer(const QString &name, qint64 fallback, qint64 minimum,
                                  qint64 maximum, QString *error) const;

    // False with a Russian *error naming the first option that is absent or blank.
    bool requireAll(const QStringList &names, QString *error) const;

private:
    QHash<QString, QString> m_values;
};
