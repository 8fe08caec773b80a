#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

// Runs a task to its end in a nested event loop and hands back its result, or rethrows its
// error. QCoro::waitFor would spin for ever when the task throws: the error stays inside the
// task and the loop is never told to stop.
namespace AwaitTaskDetail {

template<typename T>
QCoro::Task<std::optional<T>> captured(QCoro::Task<T> task, std::exception_ptr *error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<> capturedVoid(QCoro::Task<> task, std::exception_ptr *error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
}

} // namespace AwaitTaskDetail

template<typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(AwaitTaskDetail::captured(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task)
{
    std::exception_ptr error;
    QCoro::waitFor(AwaitTaskDetail::capturedVoid(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
}
