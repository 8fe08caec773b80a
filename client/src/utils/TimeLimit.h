#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

// Signals the end of a raced task.
class TaskFinishedNotifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

namespace detail {

template<typename T>
struct RaceState
{
    TaskFinishedNotifier notifier;
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<> runToState(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state)
{
    try {
        state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    Q_EMIT state->notifier.finished();
}

} // namespace detail

// Waits for a task at most `limit`. Returns std::nullopt when the limit passes first (the
// task runs on, and its result is dropped); rethrows the task's own error.
template<typename T>
QCoro::Task<std::optional<T>> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<detail::RaceState<T>>();
    detail::runToState(std::move(task), state);
    if (!state->done)
        co_await qCoro(&state->notifier, &TaskFinishedNotifier::finished, limit);
    if (!state->done)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return state->value;
}
