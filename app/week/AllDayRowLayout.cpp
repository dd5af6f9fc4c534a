/*
 * Works out the all-day row's sizes, places and texts from lane counts and segments, without
 * keeping any state. The lane limit gives the visible lanes, these give the row's height, and the
 * height places the "more" button; chip rectangles and day lookup share the same gutter and column
 * width, so they must be given the same width to agree. The look of a chip is gathered from the
 * model, the event and its segment.
 */
#include "app/week/AllDayRowLayout.h"

#include "app/state/AppModel.h"
#include "app/ui/ViewFormatting.h"
#include "app/week/ChipFacts.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/ColorArithmetic.h"

#include <algorithm>
#include <cmath>

namespace nivlet::AllDayRowLayout {

namespace {

QColor fromRGBText(const QString& text)
{
    const std::optional<RGB> c = rgb(text);
    // Text that does not read as a colour falls back to this fixed blue.
    return c ? QColor(c->red, c->green, c->blue) : QColor(3, 155, 229);
}

} // namespace

int visibleLanes(int laneCount, bool expanded)
{
    const int lanes = std::max(laneCount, 0);
    // Five lanes show 3 when folded and 5 when unfolded; two lanes show 2 either way, and a
    // negative count is taken as 0.
    return expanded || lanes < collapsedLanes ? lanes : collapsedLanes;
}

double rowHeight(int visibleLanes)
{
    // An empty row keeps the height of one lane, 28; three lanes give 3 * 22 + 6 = 72.
    return std::max(visibleLanes, 1) * laneHeight + 6;
}

double columnWidth(double gridWidth)
{
    return GridGeometry::columnWidth(gridWidth);
}

QRectF chipRect(const AllDaySegment& segment, double columnWidth)
{
    // With columns 100 wide, a segment in lane 1 from day 2 over 3 days starts at gutter + 203, 25
    // down, and is 294 wide.
    return { gutter + segment.startDay * columnWidth + chipInset, segment.lane * laneHeight + chipInset,
        segment.dayCount * columnWidth - 2 * chipInset, chipHeight };
}

std::optional<int> dayAt(double x, double column)
{
    // Written as negations so that NaN is refused too, along with a zero column width.
    if (!(x >= gutter) || !(column > 0)) {
        return std::nullopt;
    }
    const double day = std::floor((x - gutter) / column);
    // Compared while still a double, so a huge quotient never reaches the conversion to int.
    if (day >= 7) {
        return std::nullopt;
    }
    return static_cast<int>(day);
}

bool showsMoreButton(int laneCount, bool expanded)
{
    return !expanded && laneCount >= moreThreshold;
}

bool labelToggles(int laneCount)
{
    return laneCount >= moreThreshold;
}

int hiddenCount(const QList<AllDaySegment>& segments)
{
    // Lanes count from 0: segments in lanes 0, 2, 3, 3 and 4 give 3.
    return static_cast<int>(std::count_if(segments.cbegin(), segments.cend(),
        [](const AllDaySegment& segment) { return segment.lane >= collapsedLanes; }));
}

QString moreLabel(int hidden)
{
    return localized("ほか%1件").arg(hidden);
}

QPointF moreButtonOrigin(double rowHeight)
{
    return { 4, rowHeight - 16 };
}

QString accessibleRowName()
{
    return localized("終日");
}

QString accessibleLabel(const CalEvent& event)
{
    return localized("終日 %1").arg(event.summary);
}

AllDayChipLook chipLook(
    const AppModel& model, const CalEvent& event, const AllDaySegment& segment, const QPalette& palette)
{
    AllDayChipLook look;
    look.baseColor = ChipFacts::baseColor(model, event);
    look.isPast = ChipFacts::isPast(model, event);
    // Needs the base colour and the past flag set above; the colours below are then read from this
    // style.
    look.style = chipStyle(look.baseColor, look.isPast, event);
    look.title = ChipFacts::title(model, event);
    look.text = fromRGBText(look.style.foreground);
    look.fill = colorFromHex(look.style.background, palette);
    look.border = fromRGBText(look.style.border);
    look.opacity = model.availabilityMode() ? 0.6 : 1;
    look.chevronBefore = segment.continuesBefore;
    look.chevronAfter = segment.continuesAfter;
    look.accessibleLabel = accessibleLabel(event);
    return look;
}

} // namespace nivlet::AllDayRowLayout
