#pragma once

#include "app/week/GridGeometry.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QPointF>

#include <optional>

namespace nivlet {

// A new event being drawn on the empty grid, in quarter hours of one day column.
struct CreateDrag {
    int day = 0; // 0 Monday … 6 Sunday
    int startMinute = 0;
    int endMinute = 15; // exclusive

    // The range from the quarter hour under the press to the one under the pointer, in the column where the drag
    // began; nothing when it began outside the seven columns.
    static std::optional<CreateDrag> fromDrag(QPointF startLocation, QPointF location, const GridGeometry& geometry);

    // The draft's times on release. A drag that ends within 4 points of its starting height counts as a click:
    // no end, so the draft takes the default length.
    struct Times {
        Instant start;
        std::optional<Instant> end;

        friend bool operator==(const Times&, const Times&) = default;
    };
    Times draftTimes(double verticalTranslation, Instant weekStart, const WeekCalendar& week) const;

    friend bool operator==(const CreateDrag&, const CreateDrag&) = default;
};

} // namespace nivlet
