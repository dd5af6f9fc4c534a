/*
 * Hashes the UTF-8 bytes of the lower-cased id and uses the remainder by the palette's size as an
 * index.
 */
#include "core/model/colors/PersonColor.h"

#include "core/model/colors/Palette.h"

#include <cstdint>

namespace nivlet {

QString personColorHex(const QString& id)
{
    constexpr std::uint64_t offsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t prime = 1099511628211ULL;
    std::uint64_t hash = offsetBasis;
    for (const char byte : id.toLower().toUtf8()) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed,
        // changing the hash for non-ASCII ids.
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= prime;
    }
    const auto& palette = Palette::eventColors();
    return palette[static_cast<qsizetype>(hash % static_cast<std::uint64_t>(palette.size()))].hex;
}

} // namespace nivlet
