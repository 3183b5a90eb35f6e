#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dvd {

// Watches the navigator's calls for one that does not come back: on some
// damaged discs libdvdnav's virtual machine follows links that lead back to
// themselves and loops inside one call, holding the navigator for good. Once
// a call has run for longer than the limit, the navigator is taken as hung:
// `hung()` says so from then on and `onHung` runs once, on the watchdog's
// own thread or on the one that gives the call up. The owner may then give
// the call up (`abandon`) and go away while the call still runs.
class NavigatorWatchdog {
    using Clock = std::chrono::steady_clock;
    // When the call running now started; 0 while none runs, -1 once given up.
    using CallState = std::atomic<Clock::rep>;

public:
    NavigatorWatchdog(std::chrono::milliseconds limit, std::function<void()> onHung);
    NavigatorWatchdog(const NavigatorWatchdog&) = delete;
    NavigatorWatchdog& operator=(const NavigatorWatchdog&) = delete;
    ~NavigatorWatchdog();

    // One call to the navigator, timed from `begin` to `end`.
    class Call {
    public:
        // False when the call was given up while it ran: its caller may be
        // gone, and nothing of it may be touched any more.
        bool end();

    private:
        friend class NavigatorWatchdog;
        Call(std::shared_ptr<CallState> state, Clock::rep started) : m_state(std::move(state)), m_started(started) {}
        std::shared_ptr<CallState> m_state;  // outlives the watchdog when the call was given up
        Clock::rep m_started;
    };

    Call begin();
    bool hung() const;
    // Gives up the call that hung; false when there is none (it came back).
    bool abandon();
    // True once a call was given up: it may still run inside the navigator,
    // which must then be neither called nor freed.
    bool abandoned() const { return m_abandoned; }

    // Runs `call` on a thread of its own and waits for its answer, so that a
    // call that hangs cannot take its caller along: when it runs past the
    // limit it is given up and nothing is answered. Once the navigator call
    // inside it returns, `call` must touch nothing of its caller's.
    std::optional<bool> runApart(std::function<bool()> call);

    // Leaves `thread`, stuck in a call that was given up, to that call at the
    // lowest priority; `id` is its kernel thread id.
    static void leaveToHungCall(std::thread& thread, pid_t id);

private:
    bool overdue(Clock::rep started) const;
    std::chrono::milliseconds period() const;
    void tellHung();
    void watch();

    const std::chrono::milliseconds m_limit;
    const std::function<void()> m_onHung;
    const std::shared_ptr<CallState> m_call = std::make_shared<CallState>(0);
    std::atomic<bool> m_hung{false};
    std::atomic<bool> m_told{false};
    std::atomic<bool> m_abandoned{false};
    std::mutex m_quitMutex;
    std::condition_variable m_quitWake;
    bool m_quit = false;
    std::thread m_thread;
};

}  // namespace dvd
