#pragma once

#include "app/week/AllDayChipLook.h"
#include "app/week/GridGeometry.h"
#include "core/model/layout/AllDaySegment.h"
#include "core/model/records/CalEvent.h"

#include <QList>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <optional>

namespace nivlet {

class AppModel;

// The geometry and the decisions of the all-day row: lanes, their limit, chip places, the "more" button and
// the look of each chip. Lengths in device-independent pixels from the row's top-left corner.
namespace AllDayRowLayout {

constexpr double gutter = GridGeometry::gutterWidth; // the label column, as wide as the grid's hour labels
constexpr double labelWidth = 48;
constexpr double laneHeight = 22;
constexpr double chipHeight = 19;
constexpr double chipInset = 3;
constexpr int collapsedLanes = 3;
constexpr int moreThreshold = 4; // lanes from which some may be hidden

int visibleLanes(int laneCount, bool expanded);
double rowHeight(int visibleLanes);
// The grid's own column width for a grid `gridWidth` wide, so that the row's days lie over the grid's.
double columnWidth(double gridWidth);
QRectF chipRect(const AllDaySegment& segment, double columnWidth);
// The day cell under x, or nothing in the label column and right of Sunday.
std::optional<int> dayAt(double x, double columnWidth);

bool showsMoreButton(int laneCount, bool expanded);
// Only with lanes to hide does the label fold and unfold the row.
bool labelToggles(int laneCount);
// Segments below the third lane, each counted once however many days it spans.
int hiddenCount(const QList<AllDaySegment>& segments);
// "ほか3件".
QString moreLabel(int hidden);
// The button's top-left corner: in the label column, near the bottom of the row.
QPointF moreButtonOrigin(double rowHeight);

// The row's own name: "終日".
QString accessibleRowName();
// "終日 " and the summary, a busy block's too.
QString accessibleLabel(const CalEvent& event);

AllDayChipLook chipLook(
    const AppModel& model, const CalEvent& event, const AllDaySegment& segment, const QPalette& palette);

} // namespace AllDayRowLayout

} // namespace nivlet
