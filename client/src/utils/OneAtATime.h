#pragma once

#include <coroutine>
#include <list>
#include <optional>
#include <utility>

// Lets coroutines that read, change and write one shared thing take turns: `co_await
// line.next()` finishes once every earlier caller has ended its turn, in the order they asked,
// and yields a Turn that ends when destroyed (however its holder ends). Strict order matters
// where a later change must win over an earlier one, as with two progress records of one lesson.
// Everything runs on one thread; a waiting coroutine destroyed before its turn leaves the line.
class OneAtATime
{
public:
    class Turn
    {
    public:
        explicit Turn(OneAtATime *line)
            : m_line(line)
        {}
        Turn(Turn &&other) noexcept
            : m_line(std::exchange(other.m_line, nullptr))
        {}
        Turn &operator=(Turn &&) = delete;
        Turn(const Turn &) = delete;
        ~Turn()
        {
            if (m_line)
                m_line->passOn();
        }

    private:
        OneAtATime *m_line;
    };

    class Waiter
    {
    public:
        explicit Waiter(OneAtATime &line)
            : m_line(line)
        {}
        // GCC moves the awaiter into the coroutine frame; that happens before it waits.
        Waiter(Waiter &&other) noexcept
            : m_line(other.m_line)
        {}
        Waiter(const Waiter &) = delete;
        Waiter &operator=(const Waiter &) = delete;
        ~Waiter()
        {
            if (m_place)
                m_line.m_waiting.erase(*m_place);
        }

        bool await_ready() noexcept { return std::exchange(m_line.m_taken, true) == false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            m_handle = handle;
            m_place = m_line.m_waiting.insert(m_line.m_waiting.end(), this);
        }
        Turn await_resume() noexcept { return Turn(&m_line); }

    private:
        friend class OneAtATime;
        OneAtATime &m_line;
        std::coroutine_handle<> m_handle;
        std::optional<std::list<Waiter *>::iterator> m_place;
    };

    Waiter next() { return Waiter(*this); }

private:
    // The turn goes straight to the first waiter, so nobody arriving meanwhile can slip in.
    void passOn()
    {
        if (m_waiting.empty()) {
            m_taken = false;
            return;
        }
        Waiter *first = m_waiting.front();
        m_waiting.pop_front();
        first->m_place.reset();
        first->m_handle.resume();
    }

    bool m_taken = false;
    std::list<Waiter *> m_waiting;
};
