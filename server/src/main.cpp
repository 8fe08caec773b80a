#include "app/CommandLine.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tivola"));
    QCoreApplication::setApplicationName(QStringLiteral("tivola-server"));
    return runCommandLine(application);
}
