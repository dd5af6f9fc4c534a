#include "app/state/SystemClock.h"

#include <QTimer>

namespace nivlet {

namespace {

class QtTimer final : public Clock::Timer {
public:
    QtTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> action)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeating);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(action));
        m_timer->start(interval);
    }

    // The handle may be dropped by the timer's own action: the timer goes once its signal has returned.
    ~QtTimer() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

} // namespace

Instant SystemClock::now() const
{
    return Instant::now();
}

std::unique_ptr<Clock::Timer> SystemClock::schedule(
    std::chrono::milliseconds interval, bool repeating, std::function<void()> action)
{
    return std::make_unique<QtTimer>(interval, repeating, std::move(action));
}

} // namespace nivlet
