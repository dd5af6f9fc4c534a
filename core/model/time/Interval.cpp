/*
 * Hashes an interval from its start and end, the members that equality compares.
 */
#include "core/model/time/Interval.h"

#include "core/model/base/Hashing.h"

namespace nivlet {

size_t qHash(const Interval& interval, size_t seed) noexcept
{
    return hashMembers(seed, interval.start, interval.end);
}

} // namespace nivlet
