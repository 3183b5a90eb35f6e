/*
 * Queues PCM samples for the sound device and works out from byte counts how much has been heard.
 * The producer's write() scales samples into the ring; the sink thread moves them on to the
 * device, or takeSilently() drops them at the pace of a timer when there is no device or it has
 * stalled. Both ways add to `consumed`, from which the clock is derived, so it runs on across a
 * change between them. All of this shared state is guarded by the one mutex, which callers of the
 * State methods must already hold.
 */
#include "platform/audioout/AudioOut.h"

#include "platform/audioout/AudioOutState.h"
#include "platform/audioout/SinkThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace audioout {

void AudioOut::State::takeSilently()
{
    if (!(silent || stalled) || paused)
        return;
    const qint64 elapsedFrames = silentTimer.nsecsElapsed() * format.sampleRate / 1000000000;
    // Counted from the timer's start rather than from the last call, so rounding does not add up.
    // At 48000 Hz stereo, 10 ms make 480 frames or 1920 bytes; with 960 already taken, 960 are
    // due.
    const qint64 due = elapsedFrames * format.bytesPerFrame() - silentTaken;
    const qint64 taken = ring.pop(nullptr, std::max<qint64>(due, 0));
    consumed += taken;
    silentTaken += taken;
    if (ring.fill() == 0) {  // nothing to hear: time without samples is not owed later
        silentTimer.restart();
        silentTaken = 0;
    }
    if (taken > 0)
        roomFreed.notify_all();
}

void AudioOut::State::startTakingSilently()
{
    silentTimer.restart();
    silentTaken = 0;
    roomFreed.notify_all();
}

void AudioOut::State::becomeSilent()
{
    if (silent)
        return;
    silent = true;
    stalled = false;
    // What the device held is never heard.
    consumed = std::max<qint64>(consumed - sinkLatency, 0);
    // Cleared together with the subtraction above, which keeps the clock steady: with 40000 bytes
    // consumed and 20000 held, 20000 were heard before and after.
    sinkLatency = 0;
    startTakingSilently();
}

// What the device holds stays unheard until it plays again, and then is heard first.
void AudioOut::State::beginStall()
{
    if (silent || stalled)
        return;
    stalled = true;
    startTakingSilently();
}

void AudioOut::State::endStall()
{
    if (!stalled)
        return;
    // Must come before the flag is cleared, since takeSilently() does nothing once the output is
    // neither silent nor stalled.
    takeSilently();
    stalled = false;
}

qint64 AudioOut::State::heardBytes() const
{
    lastHeard = std::max(lastHeard, consumed - sinkLatency);
    return lastHeard;
}

AudioOut::AudioOut(PcmFormat format, int bufferMs)
    : m_format(format),
      m_state(std::make_unique<State>(format, format.bytesPerFrame() * format.sampleRate * bufferMs / 1000))
{
    // The state starts out silent, so the timer has to run even if no device ever opens.
    m_state->silentTimer.start();
    m_sink = std::make_unique<SinkThread>(*m_state);
    if (!m_sink->open(bufferMs))
        m_sink.reset();
}

// Members go in reverse order, so the sink thread is stopped before the state it refers to is
// destroyed.
AudioOut::~AudioOut() = default;

bool AudioOut::isSilent() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->silent;
}

qint64 AudioOut::write(const qint16* samples, qint64 frames)
{
    std::lock_guard lock(m_state->mutex);
    State& s = *m_state;
    s.takeSilently();
    const qint64 fit = std::min(frames, s.ring.room() / m_format.bytesPerFrame());
    std::vector<qint16> scaled(samples, samples + fit * m_format.channels);
    const bool stereo = m_format.channels == 2;
    // Balance only ever lowers the far side: -0.5 leaves the left at full gain and halves the
    // right. As no factor exceeds 1, the scaled samples stay within 16 bits.
    const double left = s.gain * (stereo ? std::min(1.0, 1.0 - s.balance) : 1.0);
    const double right = s.gain * (stereo ? std::min(1.0, 1.0 + s.balance) : 1.0);
    if (left != 1.0 || right != 1.0) {
        for (size_t i = 0; i < scaled.size(); ++i) {
            const double g = (stereo && i % 2 == 1) ? right : left;
            scaled[i] = qint16(std::lround(scaled[i] * g));
        }
    }
    s.ring.push(reinterpret_cast<const char*>(scaled.data()), fit * m_format.bytesPerFrame());
    return fit;
}

qint64 AudioOut::freeFrames() const
{
    std::lock_guard lock(m_state->mutex);
    m_state->takeSilently();
    return m_state->paused ? 0 : m_state->ring.room() / m_format.bytesPerFrame();
}

bool AudioOut::waitForSpace(int timeoutMs)
{
    std::unique_lock lock(m_state->mutex);
    State& s = *m_state;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        s.takeSilently();
        if (s.ring.room() >= m_format.bytesPerFrame() && !s.paused)
            return true;
        // Silent output drains by the clock, so it is looked at every few milliseconds.
        const auto step = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.silent ? 5 : 50);
        // Checked after the room, so even a timeout of 0 reports space that is already there.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        s.roomFreed.wait_until(lock, std::min(step, deadline));
    }
}

qint64 AudioOut::playedUs() const
{
    std::lock_guard lock(m_state->mutex);
    m_state->takeSilently();
    return m_format.framesToUs(m_state->heardBytes() / m_format.bytesPerFrame());
}

qint64 AudioOut::queuedUs() const
{
    std::lock_guard lock(m_state->mutex);
    m_state->takeSilently();
    const State& s = *m_state;
    // The device's share is capped at what was consumed since the last reset, so older sound it
    // may still hold is not counted.
    const qint64 queued = s.ring.fill() + std::min(s.consumed, s.sinkLatency);
    return m_format.framesToUs(queued / m_format.bytesPerFrame());
}

void AudioOut::setPaused(bool paused)
{
    {
        std::lock_guard lock(m_state->mutex);
        State& s = *m_state;
        if (s.paused == paused)
            return;
        // Settles the time up to now while the old state still holds; restarting the timer below
        // then keeps the paused time from being owed on resuming.
        s.takeSilently();
        s.paused = paused;
        s.silentTimer.restart();
        s.silentTaken = 0;
        s.roomFreed.notify_all();
    }
    if (m_sink)
        m_sink->setPaused(paused);
}

bool AudioOut::isPaused() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->paused;
}

void AudioOut::reset()
{
    std::lock_guard lock(m_state->mutex);
    State& s = *m_state;
    s.ring.clear();
    s.consumed = 0;
    // Without this, heardBytes() would keep returning the old maximum until the new sound had
    // passed it.
    s.lastHeard = 0;
    s.silentTimer.restart();
    s.silentTaken = 0;
    s.roomFreed.notify_all();
}

void AudioOut::setVolume(double gain)
{
    std::lock_guard lock(m_state->mutex);
    m_state->gain = std::clamp(gain, 0.0, 1.0);
}

void AudioOut::setBalance(double balance)
{
    std::lock_guard lock(m_state->mutex);
    m_state->balance = std::clamp(balance, -1.0, 1.0);
}

}  // namespace audioout
