#include "utils/DetachedTask.h"

#include "utils/ErrorText.h"

#include <QObject>
#include <QPointer>

namespace {

QCoro::Task<> watched(QCoro::Task<> task, QPointer<QObject> owner, const char *ownerClass,
                      std::function<void()> whenEnded)
{
    try {
        co_await std::move(task);
    } catch (...) {
        qWarning("%s: an operation ended with an error it did not handle: %s", ownerClass,
                 qUtf8Printable(ErrorText::ofCurrentException()));
    }
    if (owner && whenEnded)
        whenEnded();
}

} // namespace

void DetachedTask::start(QCoro::Task<> task, QObject *owner, std::function<void()> whenEnded)
{
    // The class name is static data, so it can still be logged when the owner is gone.
    watched(std::move(task), owner, owner->metaObject()->className(), std::move(whenEnded));
}
