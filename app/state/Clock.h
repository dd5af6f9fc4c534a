#pragma once

#include "core/model/time/Instant.h"

#include <chrono>
#include <functional>
#include <memory>

namespace nivlet {

// The application's source of the current time and of timers, so that tests can fix the time and drive the ticks.
// Main thread only.
class Clock {
public:
    // A scheduled action; destroying it cancels the action.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // Runs `action` on the main thread after `interval`, and again every `interval` when `repeating`.
    virtual std::unique_ptr<Timer> schedule(
        std::chrono::milliseconds interval, bool repeating, std::function<void()> action)
        = 0;
};

} // namespace nivlet
