/*
 * Runs the clock shift command. It parses --db and --hours, requires both, and bounds hours to
 * plus or minus ProgrammeClock::largestShift.count(). It then opens the database and stores the
 * shift inside runOperatorCommand. Any parse or range failure returns through commandFailure with
 * its message.
 */
#include "learning/ClockCommands.h"

#include "common/CommandOptions.h"
#include "common/Console.h"
#include "common/OperatorCommand.h"
#include "db/Database.h"
#include "learning/ProgrammeClock.h"

int runClockCommand(const QStringList &arguments)
{
    // Only "shift" is accepted as the subcommand; anything else is refused, and its text is named
    // in the message.
    if (arguments.value(0) != QLatin1String("shift")) {
        return commandFailure(
            QStringLiteral("Неизвестная команда «clock %1». Доступна: clock shift")
                .arg(arguments.value(0)));
    }
    QString error;
    const std::optional<CommandOptions> options = CommandOptions::parse(
        arguments.mid(1), {{QStringLiteral("db")}, {QStringLiteral("hours")}}, &error);
    if (!options)
        return commandFailure(error);
    if (!options->requireAll({QStringLiteral("db"), QStringLiteral("hours")}, &error))
        return commandFailure(error);
    // The range is symmetric, so the calendar can be moved back as far as forward.
    const qint64 largest = ProgrammeClock::largestShift.count();
    const std::optional<qint64> hours
        = options->integer(QStringLiteral("hours"), 0, -largest, largest, &error);
    if (!hours)
        return commandFailure(error);

    return runOperatorCommand([&] {
        const Database database(options->value(QStringLiteral("db")));
        ProgrammeClock(database).setShift(std::chrono::hours(*hours));
        printLine(
            QStringLiteral("Календарь курса сдвинут на %1 ч от часов базы данных").arg(*hours));
        return commandSucceeded;
    });
}
