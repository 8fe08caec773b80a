// The test kit's fake CDN in a process of its own, serving one file at /teen/<its name> with
// ranges, so that a download benchmark measures the client and not a server sharing its thread.
// Prints "Listening on http://127.0.0.1:<port>" and serves until its standard input closes.
// Usage: bench_cdn_server FILE
#include "FakeBackend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isFile()) {
        std::fprintf(stderr, "usage: bench_cdn_server FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    FakeBackend cdn;
    cdn.serveFile(QStringLiteral("/teen/") + QFileInfo(file).fileName(), file);
    std::printf("Listening on %s\n", qPrintable(cdn.rootUrl()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
