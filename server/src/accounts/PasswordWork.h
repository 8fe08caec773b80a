#pragma once

#include "http/ApiResponse.h"

#include <QFuture>
#include <QScopeGuard>
#include <QtConcurrent>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>

// Runs password hashing off the event loop, a bounded number at once. Each argon2 hash takes a
// core and 64 MiB for a while; more at once only queue up and fill memory. Counted per process,
// unlike the throttles: it protects this instance's own processor. One object is shared by
// every route that hashes, so sign-in, sign-up and resets draw on the same slots.
class PasswordWork
{
public:
    // Whether tryRun() would start now. Slots are taken only on the event loop's thread, so the
    // answer holds until that thread starts other work.
    bool hasRoom() const { return *m_running < mostAtOnce(); }

    // The work's future, or nullopt when every slot is taken (answer busyAnswer() then).
    template<typename Work>
    std::optional<QFuture<std::invoke_result_t<Work>>> tryRun(Work work) const
    {
        if (!hasRoom())
            return std::nullopt;
        ++*m_running;
        // The counter is shared with the task, which may finish after this object is gone.
        return QtConcurrent::run([running = m_running, work = std::move(work)] {
            const auto finished = qScopeGuard([&running] { --*running; });
            return work();
        });
    }

    static ApiResponse busyAnswer();
    static int mostAtOnce();

private:
    std::shared_ptr<std::atomic<int>> m_running = std::make_shared<std::atomic<int>>(0);
};
