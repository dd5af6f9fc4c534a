/*
 * Converts Instant to and from Qt's millisecond clock and hashes it consistently with its
 * equality.
 */
#include "core/model/time/Instant.h"

#include <QHashFunctions>

#include <cmath>

namespace nivlet {

Instant Instant::now()
{
    return { static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 };
}

Instant Instant::fromDateTime(const QDateTime& dateTime)
{
    return { static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0 };
}

QDateTime Instant::toDateTime() const
{
    // Rounding down keeps times before 1970 from moving later: -0.0005 s is -0.5 ms and becomes -1
    // ms.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(secondsSince1970 * 1000.0)), Qt::UTC);
}

size_t qHash(Instant instant, size_t seed) noexcept
{
    // +0.0 and -0.0 are equal, so they must hash alike.
    return ::qHash(instant.secondsSince1970 == 0 ? 0.0 : instant.secondsSince1970, seed);
}

} // namespace nivlet
