#pragma once

#include "core/model/time/Instant.h"

#include <optional>

namespace nivlet {

// A new event being drawn on the empty grid, in quarter hours of one day column.
struct CreateDrag {
    int day = 0; // 0 Monday … 6 Sunday
    int startMinute = 0;
    int endMinute = 15; // exclusive

    // The draft's times on release; no end when the gesture was a click, so the draft takes the default length.
    struct Times {
        Instant start;
        std::optional<Instant> end;

        friend bool operator==(const Times&, const Times&) = default;
    };

    friend bool operator==(const CreateDrag&, const CreateDrag&) = default;
};

} // namespace nivlet
