/*
 * Implements "setting set". It parses --db, --key and --value, hands keys owned by
 * AssistantSettings to runAssistantSetting, and sends every other key through AppSettings'
 * conversion and validation. It then opens the database inside runOperatorCommand and writes the
 * value. All argument checks happen before the database is opened, so a rejected command never
 * touches it.
 */
#include "appstatus/SettingCommands.h"

#include "appstatus/AppSettings.h"
#include "common/CommandOptions.h"
#include "common/Console.h"
#include "common/OperatorCommand.h"
#include "db/Database.h"
#include "support/AssistantSettings.h"

namespace {

// The assistant's settings live beside the others but are checked by their own rules; its key
// is read from standard input, since a command line is visible to every user of the machine.
int runAssistantSetting(const CommandOptions &options, const QString &key)
{
    QString value;
    // A secret value must come only from one line of standard input; passing --value for it is an
    // error.
    if (AssistantSettings::isSecret(key)) {
        if (options.has(QStringLiteral("value"))) {
            return commandFailure(QStringLiteral("Ключ помощника не передаётся в командной "
                                                 "строке: введите его на стандартный ввод"));
        }
        value = readStandardInputLine().trimmed();
    } else {
        if (!options.has(QStringLiteral("value")))
            return commandFailure(QStringLiteral("Не указан параметр «--value»"));
        value = options.value(QStringLiteral("value")).trimmed();
    }
    // Checked before the database is opened, so an invalid value leaves nothing half done.
    if (const std::optional<QString> problem = AssistantSettings::problemWith(key, value))
        return commandFailure(*problem);
    return runOperatorCommand([&] {
        const Database database(options.value(QStringLiteral("db")));
        AssistantSettings::store(database, key, value);
        // An empty value is reported as a removal, any other value as saved.
        printLine(value.isEmpty() ? QStringLiteral("Настройка «%1» удалена").arg(key)
                                  : QStringLiteral("Настройка «%1» сохранена").arg(key));
        return commandSucceeded;
    });
}

} // namespace

int runSettingCommand(const QStringList &arguments)
{
    // With no arguments, value(0) is empty, and the message names an empty command.
    if (arguments.value(0) != QLatin1String("set")) {
        return commandFailure(
            QStringLiteral("Неизвестная команда «setting %1». Доступна: setting set")
                .arg(arguments.value(0)));
    }
    QString error;
    const std::optional<CommandOptions> options = CommandOptions::parse(
        arguments.mid(1),
        {{QStringLiteral("db")}, {QStringLiteral("key")}, {QStringLiteral("value")}}, &error);
    if (!options)
        return commandFailure(error);
    // --value is not required at this point, because secret assistant keys must arrive without it.
    if (!options->requireAll({QStringLiteral("db"), QStringLiteral("key")}, &error))
        return commandFailure(error);
    const QString key = options->value(QStringLiteral("key"));
    if (AssistantSettings::owns(key))
        return runAssistantSetting(*options, key);
    if (!options->has(QStringLiteral("value")))
        return commandFailure(QStringLiteral("Не указан параметр «--value»"));

    // For example, --value 5 for min_build becomes the number 5, while text of the wrong kind
    // stays a string and is rejected just below.
    const QJsonValue value
        = AppSettings::fromOperatorText(key, options->value(QStringLiteral("value")));
    if (const std::optional<QString> problem = AppSettings::problemWith(key, value))
        return commandFailure(*problem);

    return runOperatorCommand([&] {
        const Database database(options->value(QStringLiteral("db")));
        AppSettings(database).set(key, value);
        printLine(QStringLiteral("Настройка «%1» сохранена").arg(key));
        return commandSucceeded;
    });
}
