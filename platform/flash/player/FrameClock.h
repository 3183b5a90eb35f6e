#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace flash {

// The movie's frame clock: one tick per frame at the movie's frame rate,
// scheduled from the moment it started so that timer jitter never
// accumulates. A clock that falls far behind (a busy or suspended machine)
// slows down rather than racing through the missed ticks.
class FrameClock : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit FrameClock(QObject* parent = nullptr);

    // Replaces the steady clock, for tests that drive advance() themselves.
    void setClock(Clock clock);

    // Ticks `framesPerSecond` times a second from now on; a rate of 0 never ticks.
    void start(double framesPerSecond);
    void stop();
    bool isRunning() const { return m_running; }
    // The next tick comes one frame's time from now.
    void restart();

    // Sends the ticks due now; the timer calls it, tests may too.
    void advance();

    // How far behind schedule the clock may fall before it gives up catching up.
    static constexpr std::chrono::milliseconds kMaxLag{250};

signals:
    void tick();

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint dueTime(long step) const;
    void restartSchedule(TimePoint now);
    void scheduleNextTick();

    Clock m_clock;
    QTimer m_timer;
    std::chrono::duration<double> m_period{0};
    bool m_running = false;
    TimePoint m_anchor;     // when the schedule started
    long m_ticksSent = 0;   // ticks since m_anchor
};

}  // namespace flash
