#pragma once

#include "platform/audioout/AudioOut.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace flash {

class MovieSound;

// Plays a movie's sound: a worker thread mixes it and feeds the program's
// audio output, whose clock says how much of it has been heard. Without a
// sound server the output plays silently at the same pace.
class SoundOutput {
public:
    explicit SoundOutput(MovieSound& sound);
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    ~SoundOutput();

    // Samples at the mixer's rate heard since the output started or last dropped what it held.
    qint64 heardSamples() const;
    // A paused output is silent at once and its clock stands.
    void setPaused(bool paused);
    bool isPaused() const { return m_out.isPaused(); }
    // Drops everything mixed but not yet heard: after a jump, the new place is
    // heard at once. A `jump` given (a start, a goto) is made while nothing is
    // mixed, so none of the new place's sound is mixed and then dropped.
    void dropQueued(const std::function<void()>& jump = {});
    void setVolume(double gain) { m_out.setVolume(gain); }
    void setBalance(double balance) { m_out.setBalance(balance); }
    bool isSilent() const { return m_out.isSilent(); }

private:
    void run();

    MovieSound& m_sound;
    audioout::AudioOut m_out;
    std::mutex m_feeding;  // a mix and its write happen together, never across a drop
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
};

}  // namespace flash
