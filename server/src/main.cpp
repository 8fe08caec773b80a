#include "app/CommandLine.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // The plain event loop serves many sockets with less work per event than the GLib one, and
    // the server needs nothing that only GLib provides.
    qputenv("QT_NO_GLIB", "1");
    // Certificates are drawn with fonts, which need a GUI application; a server has no screen,
    // so it never asks for one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tivola"));
    QCoreApplication::setApplicationName(QStringLiteral("tivola-server"));
    return runCommandLine(application);
}
