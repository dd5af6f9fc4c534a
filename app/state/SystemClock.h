#pragma once

#include "app/state/Clock.h"

namespace nivlet {

// The wall clock and Qt's timers.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    std::unique_ptr<Timer> schedule(
        std::chrono::milliseconds interval, bool repeating, std::function<void()> action) override;
};

} // namespace nivlet
