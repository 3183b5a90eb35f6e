#pragma once

#include "platform/dvd/DvdResult.h"
#include "platform/dvd/DvdTypes.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace dvd {

// The graph's event queue: filled by its threads, drained by the host.
// `notify` runs (on the posting thread) when an event arrives in an empty queue.
class DvdEventQueue {
public:
    void setNotify(std::function<void()> notify);
    void post(long code, qintptr param1 = 0, qintptr param2 = 0);
    // Takes the oldest event, waiting up to `timeoutMs`; E_ABORT-like failure when none came.
    HRESULT get(DvdEvent& event, long timeoutMs);
    void clear();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<DvdEvent> m_events;
    std::function<void()> m_notify;
};

}  // namespace dvd
