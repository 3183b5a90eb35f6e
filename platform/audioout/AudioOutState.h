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

    // Without a device, takes what would have been heard by now.
    void takeSilently();
    void becomeSilent();
    qint64 heardBytes() const;

    mutable std::mutex mutex;
    std::condition_variable roomFreed;
    PcmFormat format;
    PcmRing ring;
    qint64 consumed = 0;     // bytes the output has taken since the last reset
    qint64 sinkLatency = 0;  // bytes the device holds, not yet heard
    bool silent = true;
    bool paused = false;
    QElapsedTimer silentTimer;
    qint64 silentTaken = 0;
    double gain = 1.0;
    double balance = 0.0;
};

}  // namespace audioout
