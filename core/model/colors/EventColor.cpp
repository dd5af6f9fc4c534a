/*
 * Hashes an event colour over the same four members its defaulted equality compares, so equal
 * colours hash alike.
 */
#include "core/model/colors/EventColor.h"

#include "core/model/base/Hashing.h"

namespace nivlet {

size_t qHash(const EventColor& color, size_t seed)
{
    return hashMembers(seed, color.id, color.hex, color.nameJa, color.nameEn);
}

} // namespace nivlet
