#pragma once

#include <QtGlobal>

#include <chrono>
#include <mutex>

namespace dvd {

// The time line pictures are shown by, in 90 kHz ticks: runs with the wall
// clock at the playback rate, stands still while paused, and is pulled to
// the audio output's position whenever sound is playing, so pictures follow
// the sound. Unset until the first picture or sound after a reset sets it.
class PresentationClock {
public:
    using Clock = std::chrono::steady_clock;

    void reset();
    bool isSet() const;
    // Sets the clock to `pts` unless it is set already.
    void start(qint64 pts);
    // Pulls the clock to `pts` (the sound heard now) when it is off by more than a little.
    void follow(qint64 pts);
    qint64 now() const;  // -1 while unset
    void setPaused(bool paused);
    void setRate(double rate);
    double rate() const;
    // How long to wait until the clock reaches `pts`, at the current rate.
    Clock::duration until(qint64 pts) const;

private:
    qint64 nowLocked() const;
    void rebase(qint64 pts);

    mutable std::mutex m_mutex;
    bool m_set = false;
    bool m_paused = false;
    double m_rate = 1.0;
    qint64 m_basePts = 0;
    Clock::time_point m_baseTime;
};

}  // namespace dvd
