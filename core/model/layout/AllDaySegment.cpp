/*
 * Hashes an all-day bar from the same six fields that its defaulted equality compares, so equal
 * bars hash alike.
 */
#include "core/model/layout/AllDaySegment.h"

#include "core/model/base/Hashing.h"

namespace nivlet {

size_t qHash(const AllDaySegment& segment, size_t seed)
{
    return hashMembers(seed, segment.eventKey, segment.startDay, segment.dayCount, segment.lane,
        segment.continuesBefore, segment.continuesAfter);
}

} // namespace nivlet
