#include "platform/audioout/SinkThread.h"

#include "platform/audioout/AudioOutState.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace audioout {

namespace {

// Far longer than a sound server waits between two reads of a stream it
// plays, short enough that a movie does not seem to hang; a stream that has
// not started yet gets the time a busy server may take to start it.
constexpr qint64 kStallMs = 1000;
constexpr qint64 kFirstStartMs = 5000;

}  // namespace

SinkThread::SinkThread(AudioOut::State& state) : m_state(state)
{
    start();
    m_context = new QObject;
    m_context->moveToThread(this);
}

SinkThread::~SinkThread()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (m_sink)
                m_sink->stop();
            delete m_sink;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    quit();
    wait();
}

bool SinkThread::open(int bufferMs)
{
    bool opened = false;
    QMetaObject::invokeMethod(
        m_context,
        [this, bufferMs, &opened] {
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull())
                return;
            QAudioFormat format;
            format.setSampleRate(m_state.format.sampleRate);
            format.setChannelCount(m_state.format.channels);
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format))
                return;
            m_sink = new QAudioSink(device, format);
            m_sink->setBufferSize(format.bytesForDuration(bufferMs * 1000 / 2));
            m_device = m_sink->start();
            if (!m_device || m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState)
                return;
            {
                std::lock_guard lock(m_state.mutex);
                m_state.silent = false;
            }
            m_sinceTaken.start();
            m_pump = new QTimer(m_context);
            m_pump->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_pump, &QTimer::timeout, m_context, [this] { pump(); });
            m_pump->start(5);
            QObject::connect(m_sink, &QAudioSink::stateChanged, m_context, [this](QAudio::State) {
                // A server that went away ends the stream with an I/O or fatal error;
                // the movie plays on silently rather than waiting for it.
                const QAudio::Error error = m_sink->error();
                if (error == QAudio::OpenError || error == QAudio::FatalError || error == QAudio::IOError) {
                    std::lock_guard lock(m_state.mutex);
                    m_state.becomeSilent();
                }
            });
            opened = true;
        },
        Qt::BlockingQueuedConnection);
    return opened;
}

// Moves what the device has room for from the ring into it; what the
// device holds is not yet heard.
void SinkThread::pump()
{
    const qint64 room = m_sink->bytesFree();
    std::lock_guard lock(m_state.mutex);
    if (m_state.silent)
        return;
    watchForStall(room);
    const qint64 frameBytes = m_state.format.bytesPerFrame();
    m_chunk.resize(size_t(std::min(room, m_state.ring.fill()) / frameBytes * frameBytes));
    if (!m_chunk.empty()) {
        m_state.ring.pop(m_chunk.data(), qint64(m_chunk.size()));
        const qint64 written = m_device->write(m_chunk.data(), qint64(m_chunk.size()));
        m_state.consumed += std::max<qint64>(written, 0);
        m_state.roomFreed.notify_all();
    }
    m_state.sinkLatency = std::max<qint64>(m_sink->bufferSize() - m_sink->bytesFree(), 0);
}

// A device that takes nothing for a while although it is given sound and
// not paused has stalled; one that has room again plays on.
void SinkThread::watchForStall(qint64 room)
{
    if (room > 0) {
        m_started = m_started || m_state.consumed > 0;
        m_state.endStall();
        m_sinceTaken.restart();
    } else if (m_state.paused || m_state.ring.fill() == 0) {
        m_sinceTaken.restart();
    } else if (m_sinceTaken.elapsed() > (m_started ? kStallMs : kFirstStartMs)) {
        m_state.beginStall();
    }
}

void SinkThread::setPaused(bool paused)
{
    QMetaObject::invokeMethod(m_context, [this, paused] {
        if (!m_sink)
            return;
        if (paused)
            m_sink->suspend();
        else
            m_sink->resume();
    });
}

}  // namespace audioout
