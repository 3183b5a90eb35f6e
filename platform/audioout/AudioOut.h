#pragma once

#include <QtGlobal>

#include <memory>

namespace audioout {

// Interleaved signed 16-bit samples at this rate and channel count.
struct PcmFormat {
    int sampleRate = 48000;
    int channels = 2;

    qint64 bytesPerFrame() const { return qint64(channels) * 2; }
    qint64 framesToUs(qint64 frames) const { return frames * 1000000 / sampleRate; }
};

class SinkThread;

// The one PCM output of the program: the system's default output device
// through Qt Multimedia, fed by one producer thread that writes samples and
// reads the clock. When no output can be opened (no sound server, no device)
// the output plays silently: samples are taken in at the rate they would
// have been heard, so the clock and the producer's pace stay the same.
class AudioOut {
public:
    explicit AudioOut(PcmFormat format = {}, int bufferMs = 200);
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    ~AudioOut();

    PcmFormat format() const { return m_format; }
    bool isSilent() const;

    // Takes as many whole frames of `frames` as fit now; returns how many.
    qint64 write(const qint16* samples, qint64 frames);
    // Whole frames write() would take now.
    qint64 freeFrames() const;
    // Waits until some room is free; false when the wait timed out.
    bool waitForSpace(int timeoutMs);

    // Microseconds of sound heard since the output was made or last reset.
    qint64 playedUs() const;
    // Microseconds written but not yet heard.
    qint64 queuedUs() const;

    // A paused output takes nothing in and its clock stands still.
    void setPaused(bool paused);
    bool isPaused() const;
    // Drops everything not yet heard and sets the clock back to 0.
    void reset();

    // Gain 0..1 and balance -1 (left only) .. 1 (right only), applied to what is written next.
    void setVolume(double gain);
    void setBalance(double balance);

    // What the producer and the device thread share (AudioOutState.h).
    struct State;

private:

    PcmFormat m_format;
    std::unique_ptr<State> m_state;
    std::unique_ptr<SinkThread> m_sink;
};

}  // namespace audioout
