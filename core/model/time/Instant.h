#pragma once

#include <QDateTime>

#include <compare>

namespace nivlet {

// A point in time: seconds since 1970-01-01 00:00:00 UTC.
struct Instant {
    double secondsSince1970 = 0;

    static Instant now();
    static Instant fromDateTime(const QDateTime& dateTime);
    QDateTime toDateTime() const; // in UTC, to the millisecond

    Instant addingSeconds(double seconds) const { return { secondsSince1970 + seconds }; }
    double secondsSince(Instant other) const { return secondsSince1970 - other.secondsSince1970; }

    friend constexpr bool operator==(Instant, Instant) = default;
    friend constexpr auto operator<=>(Instant, Instant) = default;
};

size_t qHash(Instant instant, size_t seed = 0) noexcept;

} // namespace nivlet
