#include "core/model/layout/TimedSegment.h"

#include "core/model/base/Hashing.h"

namespace nivlet {

size_t qHash(const TimedSegment& segment, size_t seed)
{
    // Adding +0.0 turns -0.0 into +0.0: equal minutes must hash alike.
    return hashMembers(seed, segment.eventKey, segment.dayIndex, segment.startMinutes + 0.0, segment.endMinutes + 0.0,
        segment.column, segment.columns, segment.span, segment.continuesFromPreviousDay, segment.continuesToNextDay);
}

} // namespace nivlet
