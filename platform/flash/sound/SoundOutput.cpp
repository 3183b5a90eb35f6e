/*
 * A worker thread mixes blocks of at most 882 frames and writes them to the output whenever it has
 * room. One mutex covers each mix with its write, and also a whole drop, so the output's clock and
 * the mixer's count restart together.
 */
#include "platform/flash/sound/SoundOutput.h"

#include "platform/flash/sound/MovieSound.h"

#include <algorithm>
#include <vector>

namespace flash {

namespace {

constexpr int kBufferMs = 200;
constexpr qint64 kMaxChunkFrames = SoundMixer::kRate / 50;  // 20 ms

audioout::PcmFormat mixerFormat()
{
    audioout::PcmFormat format;
    format.sampleRate = SoundMixer::kRate;
    format.channels = 2;
    return format;
}

}  // namespace

SoundOutput::SoundOutput(MovieSound& sound) : m_sound(sound), m_out(mixerFormat(), kBufferMs)
{
    m_worker = std::thread([this] { run(); });
}

SoundOutput::~SoundOutput()
{
    // The flag must be set before the join, since the worker leaves its loop only on seeing it.
    m_stopping = true;
    m_worker.join();
}

void SoundOutput::run()
{
    std::vector<int16_t> chunk(size_t(kMaxChunkFrames) * 2);
    while (!m_stopping) {
        {
            std::lock_guard lock(m_feeding);
            const qint64 frames = std::min(m_out.freeFrames(), kMaxChunkFrames);
            if (frames > 0) {
                m_sound.mix(chunk.data(), int(frames));
                m_out.write(chunk.data(), frames);
            }
        }
        // Waiting happens outside the lock, so dropQueued can get in.
        m_out.waitForSpace(20);
        if (m_out.isPaused())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

qint64 SoundOutput::heardSamples() const
{
    return m_out.playedUs() * SoundMixer::kRate / 1000000;
}

void SoundOutput::setPaused(bool paused)
{
    m_out.setPaused(paused);
}

void SoundOutput::dropQueued(const std::function<void()>& jump)
{
    // The mutex isn't recursive: `jump` must not call dropQueued.
    std::lock_guard lock(m_feeding);
    if (jump)
        jump();
    m_out.reset();
    m_sound.restartCount();
}

}  // namespace flash
