#pragma once

#include <QList>

#include <optional>

// Where the time label of a band of common free time fits between the event chips of its day.
namespace nivlet::FreeLabel {

// A closed range of minutes after midnight.
struct MinuteRange {
    double lower = 0;
    double upper = 0;

    friend bool operator==(const MinuteRange&, const MinuteRange&) = default;
};

// The upper end of the latest gap between the chips inside the band that is at least `labelMinutes` tall, the
// minute at which the label's bottom edge goes; nothing when no gap is tall enough.
std::optional<double> bottom(MinuteRange band, const QList<MinuteRange>& occupied, double labelMinutes);

} // namespace nivlet::FreeLabel
