#pragma once

#include <coroutine>
#include <memory>
#include <vector>

namespace nivlet {

// A one-shot event on the main thread's event loop that any number of coroutines can wait for. Copies share one
// event, and a waiter keeps it alive, so whoever opens it may be gone by the time the waiters run.
class AsyncLatch {
public:
    AsyncLatch();

    bool isOpen() const { return m_state->open; }
    // Wakes every waiter from the event loop, never inside this call: the opener may be in the middle of
    // changing state that the waiters look at.
    void open() const;

    auto wait() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->open; }
            void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
            void await_resume() const noexcept { }
        };
        return Awaiter { m_state };
    }

private:
    struct State {
        bool open = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

} // namespace nivlet
