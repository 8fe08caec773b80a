#pragma once

#include <QElapsedTimer>

class QQuickWindow;

// For start-up measurements (bench/startup): once the window has drawn its first frame, prints
// "first-frame-ms N" on standard output, then, a second later when start-up work has settled,
// "resident-kib N", and quits. Used by the program and by the minimal window it is compared
// with, so both report the same way.
namespace FirstFrameReport {

void quitAfterFirstFrame(QQuickWindow *window, QElapsedTimer sinceStart);

} // namespace FirstFrameReport
