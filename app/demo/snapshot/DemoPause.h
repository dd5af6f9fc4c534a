#pragma once

#include <QtGlobal>

#include <QCoroTask>

#include <chrono>

namespace nivlet {

// Suspends the calling task for the given time while the event loop runs on: loads, saves and drawing go on
// meanwhile. Any length up to 2^64 - 1 nanoseconds; a timer never sees more than a day at once.
QCoro::Task<> pauseFor(quint64 nanoseconds);
QCoro::Task<> pauseFor(std::chrono::milliseconds duration);

} // namespace nivlet
