/*
 * Drives a single-shot timer that is set again after each round of ticks. Due times are counted
 * from a fixed anchor, not from the previous tick, so a late wake-up does not shift later ones.
 */
#include "platform/flash/player/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace flash {

FrameClock::FrameClock(QObject* parent) : QObject(parent), m_clock([] { return std::chrono::steady_clock::now(); })
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::advance);
}

void FrameClock::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void FrameClock::start(double framesPerSecond)
{
    stop();
    // Written this way round so that NaN is turned away along with zero and negative rates.
    if (!(framesPerSecond > 0.0))
        return;
    m_period = std::chrono::duration<double>(1.0 / framesPerSecond);
    m_running = true;
    restart();
}

void FrameClock::stop()
{
    m_running = false;
    m_timer.stop();
}

void FrameClock::restart()
{
    if (!m_running)
        return;
    restartSchedule(m_clock());
    scheduleNextTick();
}

void FrameClock::advance()
{
    if (!m_running)
        return;
    const TimePoint now = m_clock();
    // Moving the anchor to one period ago leaves exactly one tick due now: at 25 frames a second,
    // being 400 ms late sends one tick, not ten.
    if (now - dueTime(m_ticksSent + 1) > kMaxLag)
        restartSchedule(now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_period));
    // A slot may call stop() during a tick, so m_running is checked each time.
    while (m_running && dueTime(m_ticksSent + 1) <= now) {
        ++m_ticksSent;
        emit tick();
    }
    scheduleNextTick();
}

FrameClock::TimePoint FrameClock::dueTime(long step) const
{
    return m_anchor + std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_period * step);
}

void FrameClock::restartSchedule(TimePoint now)
{
    m_anchor = now;
    m_ticksSent = 0;
}

void FrameClock::scheduleNextTick()
{
    if (!m_running)
        return;
    const auto wait = dueTime(m_ticksSent + 1) - m_clock();
    // Rounded up, since waking early would find no tick due.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    m_timer.start(static_cast<int>(std::clamp<long long>(waitMs, 0, 24 * 3600 * 1000)));
}

}  // namespace flash
