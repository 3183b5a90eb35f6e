#include "platform/dvd/NavigatorWatchdog.h"

#include <algorithm>

namespace dvd {

NavigatorWatchdog::NavigatorWatchdog(std::chrono::milliseconds limit, std::function<void()> onHung)
    : m_limit(limit), m_onHung(std::move(onHung)), m_thread([this] { watch(); })
{
}

NavigatorWatchdog::~NavigatorWatchdog()
{
    {
        std::lock_guard lock(m_quitMutex);
        m_quit = true;
    }
    m_quitWake.notify_all();
    m_thread.join();
}

NavigatorWatchdog::Call NavigatorWatchdog::begin()
{
    const Clock::rep started = std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1);
    *m_call = started;
    return Call(m_call, started);
}

bool NavigatorWatchdog::Call::end()
{
    Clock::rep expected = m_started;
    return m_state->compare_exchange_strong(expected, 0);
}

bool NavigatorWatchdog::hung() const
{
    if (m_hung)
        return true;
    const Clock::rep started = *m_call;
    return started > 0 && Clock::now() - Clock::time_point(Clock::duration(started)) > m_limit;
}

bool NavigatorWatchdog::abandon()
{
    Clock::rep started = *m_call;
    return started > 0 && hung() && m_call->compare_exchange_strong(started, -1);
}

void NavigatorWatchdog::watch()
{
    std::unique_lock lock(m_quitMutex);
    const auto period = std::max(m_limit / 10, std::chrono::milliseconds(10));
    while (!m_quit) {
        m_quitWake.wait_for(lock, period);
        if (!m_quit && !m_hung && hung()) {
            m_hung = true;
            m_onHung();
        }
    }
}

}  // namespace dvd
