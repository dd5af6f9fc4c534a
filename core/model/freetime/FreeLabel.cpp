/*
 * Finds the free gaps of a band by sweeping its chips in order of their start, then searches those
 * gaps from the latest backwards. With a band of 540 to 720, a chip from 600 to 660 and a
 * 30-minute label, the result is 720.
 */
#include "core/model/freetime/FreeLabel.h"

#include <algorithm>

namespace nivlet::FreeLabel {

std::optional<double> bottom(MinuteRange band, const QList<MinuteRange>& occupied, double labelMinutes)
{
    QList<MinuteRange> inside;
    for (const auto& range : occupied) {
        // Chips that merely touch an edge of the band are left out.
        if (range.lower < band.upper && range.upper > band.lower) {
            inside.append(range);
        }
    }
    std::stable_sort(
        inside.begin(), inside.end(), [](const MinuteRange& a, const MinuteRange& b) { return a.lower < b.lower; });

    QList<MinuteRange> gaps;
    double cursor = band.lower;
    for (const auto& range : inside) {
        if (range.lower > cursor) {
            gaps.append({ cursor, range.lower });
        }
        // A chip nested in an earlier, longer one must not pull the cursor back, or occupied time
        // would look free.
        cursor = std::max(cursor, range.upper);
        if (cursor >= band.upper) {
            break;
        }
    }
    if (cursor < band.upper) {
        gaps.append({ cursor, band.upper });
    }
    for (auto gap = gaps.crbegin(); gap != gaps.crend(); ++gap) {
        if (gap->upper - gap->lower >= labelMinutes) {
            return gap->upper;
        }
    }
    return std::nullopt;
}

} // namespace nivlet::FreeLabel
