/*
 * Opening empties the waiter list before scheduling the resumptions, so each stored handle is
 * resumed once; later calls do nothing.
 */
#include "core/service/AsyncLatch.h"

#include <QTimer>

namespace nivlet {

AsyncLatch::AsyncLatch()
    : m_state(std::make_shared<State>())
{
}

void AsyncLatch::open() const
{
    if (m_state->open) {
        return;
    }
    m_state->open = true;
    for (auto waiter : std::exchange(m_state->waiters, {})) {
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }
}

} // namespace nivlet
