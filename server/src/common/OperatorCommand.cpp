/*
 * Turns an error escaping an operator command into a message on stderr and commandFailed.
 */
#include "common/OperatorCommand.h"

#include "common/Console.h"
#include "db/DatabaseError.h"

int commandFailure(const QString &message)
{
    printError(message);
    return commandFailed;
}

int runOperatorCommand(const std::function<int()> &body)
{
    try {
        return body();
    } catch (const DatabaseError &error) {
        return commandFailure(
            QStringLiteral("Ошибка базы данных: %1").arg(QString::fromUtf8(error.what())));
    } catch (const std::exception &error) {
        return commandFailure(
            QStringLiteral("Непредвиденная ошибка: %1").arg(QString::fromUtf8(error.what())));
    }
}
