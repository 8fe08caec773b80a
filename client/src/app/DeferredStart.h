#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

class QQuickWindow;

// Start-up work that the first frame does not need, such as reading the stored session from
// the system's credential store (over D-Bus, perhaps waiting for a person to unlock it). It
// begins once the window has drawn its first frame, or as soon as something waits for it,
// whichever comes first, so a window that never draws cannot keep it waiting.
class DeferredStart : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<QCoro::Task<>()>;

    static DeferredStart *instance();

    void defer(Work work);
    void beginAfterFirstFrame(QQuickWindow *window);
    // Finishes once the work has ended, however it ended; at once when there is none.
    QCoro::Task<> finished();

    // Forgets work not begun yet (a fresh start in tests); work already running goes on.
    void reset();

Q_SIGNALS:
    void workEnded();

private:
    using QObject::QObject;
    void begin();

    Work m_work;
    QMetaObject::Connection m_firstFrame;
    bool m_running = false;
};
