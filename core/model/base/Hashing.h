#pragma once

#include <QHashFunctions>

#include <optional>

namespace nivlet {

// An absent value and a present one hash apart, so optional members can join a memberwise hash.
template <typename T> size_t qHash(const std::optional<T>& value, size_t seed = 0)
{
    using ::qHash;
    return value ? qHash(*value, qHash(true, seed)) : qHash(false, seed);
}

// Feeds every member in order; finds the project's qHash overloads as well as Qt's.
template <typename... T> size_t hashMembers(size_t seed, const T&... members)
{
    using ::qHash;
    using nivlet::qHash;
    ((seed ^= qHash(members, 0) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
    return seed;
}

} // namespace nivlet
