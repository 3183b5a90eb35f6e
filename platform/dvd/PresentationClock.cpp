/*
 * Keeps a time line as a base pts plus the steady-clock time since that base, scaled by the rate.
 * Each change of state rebases it at the position just reached, so the time line does not jump.
 * The public methods take the mutex; nowLocked() and rebase() expect it held.
 */
#include "platform/dvd/PresentationClock.h"

#include <cmath>

namespace dvd {

namespace {
constexpr qint64 kFollowSlack = 90000 / 50;  // 20 ms
}

void PresentationClock::reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool PresentationClock::isSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

void PresentationClock::start(qint64 pts)
{
    std::lock_guard lock(m_mutex);
    if (!m_set)
        rebase(pts);
}

void PresentationClock::follow(qint64 pts)
{
    std::lock_guard lock(m_mutex);
    if (!m_set || std::abs(nowLocked() - pts) > kFollowSlack)
        rebase(pts);
}

qint64 PresentationClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_set ? nowLocked() : -1;
}

void PresentationClock::setPaused(bool paused)
{
    std::lock_guard lock(m_mutex);
    if (paused == m_paused)
        return;
    // Read before the flag changes: a pause freezes the position reached, and a resume starts from
    // the frozen one.
    const qint64 pts = nowLocked();
    m_paused = paused;
    if (m_set)
        rebase(pts);
}

void PresentationClock::setRate(double rate)
{
    std::lock_guard lock(m_mutex);
    // The time gone by still counts at the old rate.
    const qint64 pts = nowLocked();
    m_rate = rate;
    if (m_set)
        rebase(pts);
}

double PresentationClock::rate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

PresentationClock::Clock::duration PresentationClock::until(qint64 pts) const
{
    std::lock_guard lock(m_mutex);
    // The clock is not moving toward any pts, so the caller gets a short wait to look again.
    if (!m_set || m_paused)
        return std::chrono::milliseconds(20);
    const double ticks = double(pts - nowLocked()) / m_rate;
    // 90 ticks are 1000 microseconds: 1800 ticks at rate 1 give 20000, at rate 2 half that.
    return std::chrono::microseconds(qint64(ticks * 100 / 9));
}

qint64 PresentationClock::nowLocked() const
{
    if (m_paused)
        return m_basePts;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_baseTime).count();
    return m_basePts + qint64(double(elapsed) * 9 / 100 * m_rate);
}

void PresentationClock::rebase(qint64 pts)
{
    m_set = true;
    m_basePts = pts;
    m_baseTime = Clock::now();
}

}  // namespace dvd
