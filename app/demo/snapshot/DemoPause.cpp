#include "app/demo/snapshot/DemoPause.h"

#include <QTimer>

#include <QCoroTimer>

#include <algorithm>

namespace nivlet {

QCoro::Task<> pauseFor(quint64 nanoseconds)
{
    constexpr quint64 nanosecondsPerMillisecond = 1'000'000;
    constexpr quint64 longestTimer = 24ULL * 60 * 60 * 1000; // a day, well inside QTimer's int milliseconds
    // Rounded up, so a pause is never shorter than asked.
    quint64 milliseconds
        = nanoseconds / nanosecondsPerMillisecond + (nanoseconds % nanosecondsPerMillisecond != 0 ? 1 : 0);
    do {
        const quint64 chunk = std::min(milliseconds, longestTimer);
        co_await QCoro::sleepFor(std::chrono::milliseconds(static_cast<qint64>(chunk)));
        milliseconds -= chunk;
    } while (milliseconds > 0);
}

QCoro::Task<> pauseFor(std::chrono::milliseconds duration)
{
    const auto count = std::max<qint64>(duration.count(), 0);
    co_await pauseFor(static_cast<quint64>(count) * 1'000'000);
}

} // namespace nivlet
