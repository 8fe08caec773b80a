/*
 * Dispatches on the first argument after the program name to an operator command or to the server.
 */
#include "app/CommandLine.h"

#include "accounts/UserCommands.h"
#include "app/ServerCommand.h"
#include "appstatus/SettingCommands.h"
#include "learning/ClockCommands.h"

#include <QCoreApplication>

int runCommandLine(QCoreApplication &application)
{
    const QStringList arguments = application.arguments().mid(1);
    // With no arguments this is an empty string, so the server starts; each operator command gets
    // the arguments after its own name.
    const QString command = arguments.value(0);
    if (command == QLatin1String("user"))
        return runUserCommand(arguments.mid(1));
    if (command == QLatin1String("setting"))
        return runSettingCommand(arguments.mid(1));
    if (command == QLatin1String("clock"))
        return runClockCommand(arguments.mid(1));
    return runServer(application, arguments);
}
