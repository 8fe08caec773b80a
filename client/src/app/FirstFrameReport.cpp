#include "app/FirstFrameReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The VmRSS line of /proc/self/status; 0 where the system has none.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

namespace FirstFrameReport {

void quitAfterFirstFrame(QQuickWindow *window, QElapsedTimer sinceStart)
{
    // The render thread may swap twice before the first queued call arrives here, and
    // disconnecting does not take back calls already queued: only the first one reports.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
        if (std::exchange(*reported, true))
            return;
        std::printf("first-frame-ms %lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
        QTimer::singleShot(1000, window, [] {
            std::printf("resident-kib %lld\n", static_cast<long long>(residentKiB()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}

} // namespace FirstFrameReport
