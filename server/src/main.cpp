#include "app/CommandLine.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // The plain event loop serves many sockets with less work per event than the GLib one, and
    // the server needs nothing that only GLib provides.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tivola"));
    QCoreApplication::setApplicationName(QStringLiteral("tivola-server"));
    return runCommandLine(application);
}
