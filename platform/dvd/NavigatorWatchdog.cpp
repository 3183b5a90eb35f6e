/*
 * Times one navigator call at a time through a single shared atomic. begin() stores the start
 * tick, Call::end() swaps it back to 0 and abandon() swaps it to -1; both swaps need the start
 * tick still there, so whichever comes first decides whether the call returned or was given up.
 * The watch thread only polls and reports, while runApart() waits on its caller's thread and
 * abandons the call itself.
 */
#include "platform/dvd/NavigatorWatchdog.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace dvd {

namespace {

// A call run apart: what its caller and the thread running it share. It
// lives as long as the longer-lived of the two.
struct CallApart {
    std::mutex mutex;
    std::condition_variable cameBack;
    std::optional<bool> answer;
    std::atomic<pid_t> threadId{0};

    void run(const std::function<bool()>& call, NavigatorWatchdog::Call& timed)
    {
        threadId = gettid();
        const bool result = call();
        if (!timed.end())
            return;  // given up: nobody waits for the answer
        std::lock_guard lock(mutex);
        answer = result;
        cameBack.notify_all();
    }

    // True when the call came back before `overdue` said it ran too long.
    bool waitForAnswer(const std::function<bool()>& overdue, std::chrono::milliseconds period)
    {
        std::unique_lock lock(mutex);
        while (!answer && !overdue())
            cameBack.wait_for(lock, period);
        return answer.has_value();
    }
};

}  // namespace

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
    // At least 1, because 0 and -1 are reserved for no call and a given-up call.
    const Clock::rep started = std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1);
    *m_call = started;
    return Call(m_call, started);
}

bool NavigatorWatchdog::Call::end()
{
    Clock::rep expected = m_started;
    return m_state->compare_exchange_strong(expected, 0);
}

bool NavigatorWatchdog::overdue(Clock::rep started) const
{
    return started > 0 && Clock::now() - Clock::time_point(Clock::duration(started)) > m_limit;
}

bool NavigatorWatchdog::hung() const
{
    return m_hung || overdue(*m_call);
}

bool NavigatorWatchdog::abandon()
{
    Clock::rep started = *m_call;
    // The swap fails if the call returned after its start was read, and the navigator then stays
    // in use.
    if (!overdue(started) || !m_call->compare_exchange_strong(started, -1))
        return false;
    m_abandoned = true;
    tellHung();
    return true;
}

std::optional<bool> NavigatorWatchdog::runApart(std::function<bool()> call)
{
    const auto apart = std::make_shared<CallApart>();
    // begin() runs here on the caller's thread, so the time to start the new thread counts too and
    // waitForAnswer() finds a start tick at once.
    std::thread thread([apart, call = std::move(call), timed = begin()]() mutable { apart->run(call, timed); });
    // If abandon() fails, end() has won the race, so join() is short and the answer is set once it
    // returns.
    if (!apart->waitForAnswer([this] { return overdue(*m_call); }, period()) && abandon()) {
        leaveToHungCall(thread, apart->threadId);
        return std::nullopt;
    }
    thread.join();
    return apart->answer;
}

void NavigatorWatchdog::leaveToHungCall(std::thread& thread, pid_t id)
{
    if (id != 0)  // 0 would be the calling thread
        setpriority(PRIO_PROCESS, id_t(id), 19);
    thread.detach();
}

std::chrono::milliseconds NavigatorWatchdog::period() const
{
    // A limit of 2000 ms is checked every 200 ms; one of 50 ms every 10 ms, not 5.
    return std::max(m_limit / 10, std::chrono::milliseconds(10));
}

void NavigatorWatchdog::tellHung()
{
    m_hung = true;
    if (!m_told.exchange(true))
        m_onHung();
}

void NavigatorWatchdog::watch()
{
    std::unique_lock lock(m_quitMutex);
    while (!m_quit) {
        m_quitWake.wait_for(lock, period());
        if (!m_quit && !m_told && hung())
            tellHung();
    }
}

}  // namespace dvd
