/*
 * Stands in for the real clock in tests, so that timers run without waiting. Scheduling puts an
 * entry into a shared state and hands back a handle; advancing walks through the entries by due
 * time and calls their actions. Destroying a handle takes its entry out, so a caller must keep the
 * handle for as long as the timer should run.
 */
#pragma once

#include "app/state/Clock.h"

#include <map>
#include <memory>

namespace nivlet::test {

// A clock that stands still until a test moves it; moving it runs every timer that falls due, in time order.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant start)
        : m_state(std::make_shared<State>())
    {
        m_state->now = start;
    }

    Instant now() const override { return m_state->now; }

    std::unique_ptr<Timer> schedule(
        std::chrono::milliseconds interval, bool repeating, std::function<void()> action) override
    {
        // Ids are not used twice, so an old handle cannot cancel a newer timer.
        const int id = ++m_state->lastId;
        const double seconds = std::chrono::duration<double>(interval).count();
        m_state->timers[id] = { m_state->now.addingSeconds(seconds), seconds, repeating, std::move(action) };
        return std::make_unique<Handle>(m_state, id);
    }

    void advance(double seconds)
    {
        const Instant end = m_state->now.addingSeconds(seconds);
        for (;;) {
            auto due = m_state->timers.end();
            // With equal due times the strict comparison keeps the lowest id, so the timer
            // scheduled first runs first.
            for (auto it = m_state->timers.begin(); it != m_state->timers.end(); ++it) {
                if (it->second.due <= end && (due == m_state->timers.end() || it->second.due < due->second.due)) {
                    due = it;
                }
            }
            if (due == m_state->timers.end()) {
                break;
            }
            m_state->now = due->second.due;
            auto action = due->second.action; // the action may cancel or replace its own timer
            if (due->second.repeating) {
                // Moved on before the action runs. A 10-second timer advanced by 25 runs at 10 and
                // 20 and is then due at 30.
                due->second.due = due->second.due.addingSeconds(due->second.interval);
            } else {
                m_state->timers.erase(due);
            }
            action();
        }
        m_state->now = end;
    }

    qsizetype pendingTimers() const { return static_cast<qsizetype>(m_state->timers.size()); }

private:
    struct Entry {
        Instant due;
        double interval = 0;
        bool repeating = false;
        std::function<void()> action;
    };
    struct State {
        Instant now;
        int lastId = 0;
        std::map<int, Entry> timers;
    };
    class Handle final : public Timer {
    public:
        Handle(std::weak_ptr<State> state, int id)
            : m_state(std::move(state))
            , m_id(id)
        {
        }
        ~Handle() override
        {
            // The clock may be gone by now, or a one-shot timer already erased; both leave nothing
            // to do.
            if (const auto state = m_state.lock()) {
                state->timers.erase(m_id);
            }
        }

    private:
        std::weak_ptr<State> m_state;
        int m_id;
    };

    std::shared_ptr<State> m_state;
};

} // namespace nivlet::test
