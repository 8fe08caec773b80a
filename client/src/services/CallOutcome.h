#pragma once

#include "services/ApiErrors.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

// What a screen makes of a call to the server: its value, or the text to show for its failure —
// the server's message as it stands, or the screen's own text for a call that got no usable
// answer at all (no network, time-out).
template<typename T>
struct CallOutcome
{
    bool succeeded = false;
    std::optional<T> value;
    QString failure;
};

template<>
struct CallOutcome<void>
{
    bool succeeded = false;
    QString failure;
};

template<typename T>
QCoro::Task<CallOutcome<T>> outcomeOf(QCoro::Task<T> call, QString noAnswerText)
{
    CallOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
        } else {
            T value = co_await std::move(call);
            outcome.value = std::move(value);
        }
        outcome.succeeded = true;
    } catch (const ApiException &error) {
        outcome.failure = error.message();
    } catch (...) {
        outcome.failure = std::move(noAnswerText);
    }
    co_return outcome;
}
