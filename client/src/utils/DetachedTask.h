#pragma once

#include <QCoroTask>

#include <functional>

class QObject;

namespace DetachedTask {

// Lets a task run on with nobody awaiting it. QCoro would drop whatever such a task throws;
// here it is logged as a warning under the owner's class name. `whenEnded` runs however the
// task ends, unless the owner is gone by then, so state such as a busy flag is always cleared.
void start(QCoro::Task<> task, QObject *owner, std::function<void()> whenEnded = {});

} // namespace DetachedTask
