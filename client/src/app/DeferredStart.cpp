#include "app/DeferredStart.h"

#include "utils/DetachedTask.h"
#include "utils/WaitUntil.h"

#include <QQuickWindow>

DeferredStart *DeferredStart::instance()
{
    static DeferredStart *deferred = new DeferredStart();
    return deferred;
}

void DeferredStart::defer(Work work)
{
    m_work = std::move(work);
}

void DeferredStart::beginAfterFirstFrame(QQuickWindow *window)
{
    // frameSwapped comes from the render thread; the queued call lands here.
    m_firstFrame = connect(window, &QQuickWindow::frameSwapped, this, &DeferredStart::begin,
                           Qt::QueuedConnection);
}

void DeferredStart::begin()
{
    disconnect(m_firstFrame);
    if (!m_work || m_running)
        return;
    m_running = true;
    // The work stays stored until it ends: a coroutine lambda's captures live in it.
    DetachedTask::start(m_work(), this, [this] {
        m_work = {};
        m_running = false;
        Q_EMIT workEnded();
    });
}

// The deferred start lives as long as the program, so waiting on its signal is safe.
QCoro::Task<> DeferredStart::finished()
{
    begin();
    return waitUntil(this, &DeferredStart::workEnded, [this] { return !m_running; });
}

void DeferredStart::reset()
{
    disconnect(m_firstFrame);
    if (!m_running)
        m_work = {};
}
