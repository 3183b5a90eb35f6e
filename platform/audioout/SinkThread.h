#pragma once

#include "platform/audioout/AudioOut.h"

#include <QElapsedTimer>
#include <QThread>

class QAudioSink;
class QIODevice;
class QTimer;

#include <vector>

namespace audioout {

// The thread the Qt Multimedia sink lives on: a timer of its event loop
// moves samples from the shared ring into the sink. Leaves the state silent when no device opens, or when
// the device fails later.
class SinkThread : public QThread {
    Q_OBJECT
public:
    explicit SinkThread(AudioOut::State& state);
    ~SinkThread() override;

    // Opens the default output; false when there is none.
    bool open(int bufferMs);
    void setPaused(bool paused);

private:
    void pump();
    void watchForStall(qint64 room);

    AudioOut::State& m_state;
    QObject* m_context = nullptr;  // lives on this thread
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;  // the sink's, while it runs
    QTimer* m_pump = nullptr;
    std::vector<char> m_chunk;
    QElapsedTimer m_sinceTaken;  // since the device last had room
    bool m_started = false;      // the device has taken sound since it had its first
};

}  // namespace audioout
