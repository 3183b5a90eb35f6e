/*
 * Passes events in posting order to a reader that waits in get(); one mutex guards both the queue
 * and the callback.
 */
#include "platform/dvd/DvdEventQueue.h"

#include <chrono>

namespace dvd {

namespace {
constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
}

void DvdEventQueue::setNotify(std::function<void()> notify)
{
    std::lock_guard lock(m_mutex);
    m_notify = std::move(notify);
}

void DvdEventQueue::post(long code, qintptr param1, qintptr param2)
{
    std::function<void()> notify;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({code, param1, param2});
        m_posted.notify_all();
        // Only the step from empty to one event notifies, so the receiver has to drain the queue
        // to be called again.
        if (m_events.size() == 1)
            notify = m_notify;
    }
    // Runs unlocked, so the callback can call get() itself.
    if (notify)
        notify();
}

HRESULT DvdEventQueue::get(DvdEvent& event, long timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (!m_posted.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0L)),
                           [this] { return !m_events.empty(); }))
        return E_ABORT;
    event = m_events.front();
    m_events.pop_front();
    return S_OK;
}

void DvdEventQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

}  // namespace dvd
