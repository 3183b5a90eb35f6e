/*
 * A single-shot timer drives the play head: advance() takes the steps whose due time has passed,
 * then scheduleNextStep() arms the timer for the following one. Due times are counted from
 * m_anchor by m_stepsTaken, so restartSchedule() resets the two together. Slots may call back in
 * during a signal, so state is updated before it is emitted.
 */
#include "platform/flash/player/Timeline.h"

#include <algorithm>
#include <cmath>

namespace flash {

Timeline::Timeline(QObject* parent) : QObject(parent), m_clock([] { return std::chrono::steady_clock::now(); })
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timeline::advance);
}

void Timeline::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void Timeline::load(int frameCount, double framesPerSecond)
{
    m_timer.stop();
    const bool wasPlaying = m_playing;
    m_playing = false;
    m_frameCount = std::max(frameCount, 0);
    m_current = 0;
    m_period = std::chrono::duration<double>(framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 0.0);
    if (wasPlaying)
        emit playingChanged(false);
}

void Timeline::play()
{
    // A zero period would put every due time at the anchor, and a looping advance() would not end.
    if (m_playing || m_frameCount == 0 || m_period.count() <= 0.0)
        return;
    m_playing = true;
    restartSchedule(m_clock());
    scheduleNextStep();
    emit playingChanged(true);
}

void Timeline::stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_timer.stop();
    emit playingChanged(false);
}

void Timeline::gotoFrame(int frame)
{
    if (m_frameCount == 0)
        return;
    frame = std::clamp(frame, 0, m_frameCount - 1);
    // Restarted even if the frame stays the same, so the target is shown for a full period.
    if (m_playing) {
        restartSchedule(m_clock());
        scheduleNextStep();
    }
    if (frame == m_current)
        return;
    m_current = frame;
    emit frameChanged(m_current);
}

void Timeline::advance()
{
    if (!m_playing)
        return;
    const TimePoint now = m_clock();
    // Moves the anchor so that exactly one step is due now. At 25 frames per second, 300 ms of lag
    // gives one step instead of eight.
    if (now - dueTime(m_stepsTaken + 1) > kMaxLag)
        restartSchedule(now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_period));
    while (m_playing && dueTime(m_stepsTaken + 1) <= now) {
        ++m_stepsTaken;
        stepOnce();
    }
    scheduleNextStep();
}

Timeline::TimePoint Timeline::dueTime(long step) const
{
    return m_anchor + std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_period * step);
}

void Timeline::restartSchedule(TimePoint now)
{
    m_anchor = now;
    m_stepsTaken = 0;
}

void Timeline::stepOnce()
{
    if (m_current + 1 < m_frameCount) {
        ++m_current;
        emit frameChanged(m_current);
    } else if (!m_loop) {
        m_playing = false;
        m_timer.stop();
        emit playingChanged(false);
        emit reachedEnd();
    } else if (m_current != 0) {
        m_current = 0;
        emit frameChanged(m_current);
    }
}

void Timeline::scheduleNextStep()
{
    if (!m_playing)
        return;
    const auto wait = dueTime(m_stepsTaken + 1) - m_clock();
    // Rounded up so the timer doesn't aim before the due time: 39.2 ms waits 40.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    m_timer.start(static_cast<int>(std::clamp<long long>(waitMs, 0, 24 * 3600 * 1000)));
}

}  // namespace flash
