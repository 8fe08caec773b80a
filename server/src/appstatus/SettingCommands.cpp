#include "appstatus/SettingCommands.h"

#include "appstatus/AppSettings.h"
#include "common/CommandOptions.h"
#include "common/Console.h"
#include "common/OperatorCommand.h"
#include "db/Database.h"

int runSettingCommand(const QStringList &arguments)
{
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
    if (!options->requireAll({QStringLiteral("db"), QStringLiteral("key")}, &error))
        return commandFailure(error);
    if (!options->has(QStringLiteral("value")))
        return commandFailure(QStringLiteral("Не указан параметр «--value»"));

    const QString key = options->value(QStringLiteral("key"));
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
