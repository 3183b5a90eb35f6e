#pragma once

#include "platform/audioout/AudioOut.h"
#include "platform/audioout/PcmRing.h"

#include <QElapsedTimer>

#include <condition_variable>
#include <mutex>

namespace audioout {

// What the producer and the output device share, under one lock.
struct AudioOut::State {
    State(PcmFormat pcm, qint64 capacity) : format(pcm), ring(capacity) {}

    // Without a device, or while the device takes nothing, takes what would
    // have been heard by now.
    void takeSilently();
    void becomeSilent();
    // The device holds its stream without playing it (a suspended sink, a
    // server that hangs): the clock goes on without it until it plays again.
    void beginStall();
    void endStall();
    // Never less than it said before: after a stall the device first plays
    // what it held.
    qint64 heardBytes() const;
    // From here on the ring's sound is taken at the rate it would have been heard.
    void startTakingSilently();

    mutable std::mutex mutex;
    std::condition_variable roomFreed;
    PcmFormat format;
    PcmRing ring;
    qint64 consumed = 0;     // bytes the output has taken since the last reset
    qint64 sinkLatency = 0;  // bytes the device holds, not yet heard
    mutable qint64 lastHeard = 0;
    bool silent = true;
    bool stalled = false;
    bool paused = false;
    QElapsedTimer silentTimer;
    qint64 silentTaken = 0;
    double gain = 1.0;
    double balance = 0.0;
};

}  // namespace audioout
