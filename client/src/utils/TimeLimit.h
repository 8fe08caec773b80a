#pragma once

#include "net/TransportError.h"
#include "utils/DetachedTask.h"
#include "utils/WaitUntil.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace TimeLimit {

namespace Detail {

template<typename T>
struct Race : ConditionNotifier
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template<typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        T value = co_await std::move(task);
        race->value = std::move(value);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->done = true;
    Q_EMIT race->met();
}

} // namespace Detail

// The task's result, or a TransportError (timed out) once `limit` passes first. A task that
// cannot be cancelled is left to finish on its own; its late result is dropped.
template<typename T>
QCoro::Task<T> within(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    const auto race = std::make_shared<Detail::Race<T>>();
    DetachedTask::start(Detail::runInto(std::move(task), race), race.get());
    bool late = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, race.get(), [&late, &race] {
        late = true;
        Q_EMIT race->met();
    });
    timer.start(limit);
    co_await waitUntil(race.get(), &ConditionNotifier::met,
                       [&late, &race] { return race->done || late; });
    if (!race->done)
        throw TransportError(TransportError::Kind::TimedOut, QStringLiteral("time limit passed"));
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(*race->value);
}

} // namespace TimeLimit
