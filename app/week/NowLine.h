#pragma once

#include "app/week/GridGeometry.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QPalette>
#include <QRectF>

#include <optional>

class QPainter;

namespace nivlet {

// The red marker of the current time across today's column, shown only while now lies in the shown week.
struct NowLine {
    static constexpr double barHeight = 2;
    static constexpr double dotDiameter = 10;

    int day = 0;
    double minutes = 0;

    // Nothing when now is outside [week start, week start + 7 days): the next Monday's midnight belongs to the
    // next week.
    static std::optional<NowLine> place(Instant now, Instant weekStart, const WeekCalendar& week);

    QRectF bar(const GridGeometry& geometry) const;
    QRectF dot(const GridGeometry& geometry) const;
    void paint(QPainter& painter, const GridGeometry& geometry, const QPalette& palette) const;
};

} // namespace nivlet
