#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

// Tells one waiting coroutine that its condition holds.
class ConditionNotifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void met();
};

// Finishes once `holds()` is true: at once when it already is, else after the emission of
// `signal` that makes it so. The condition is checked as each emission happens, and the waiter
// is woken exactly once however many emissions come before it resumes: QCoro resumes a signal's
// awaiter through one queued call per emission, and any call after the first would reach an
// awaiter that is gone. `sender` must outlive the wait.
template<typename Sender, typename Signal, typename Condition>
QCoro::Task<> waitUntil(Sender *sender, Signal signal, Condition holds)
{
    if (holds())
        co_return;
    ConditionNotifier notifier;
    QMetaObject::Connection watch;
    watch = QObject::connect(sender, signal, &notifier, [&holds, &notifier, &watch] {
        if (!holds())
            return;
        QObject::disconnect(watch);
        Q_EMIT notifier.met();
    });
    co_await qCoro(&notifier, &ConditionNotifier::met);
}
