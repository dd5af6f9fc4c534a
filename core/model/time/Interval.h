#pragma once

#include "core/model/time/Instant.h"

namespace nivlet {

// A half-open span of time [start, end).
struct Interval {
    Instant start;
    Instant end;

    double duration() const { return end.secondsSince(start); }

    friend constexpr bool operator==(const Interval&, const Interval&) = default;
};

size_t qHash(const Interval& interval, size_t seed = 0) noexcept;

} // namespace nivlet
