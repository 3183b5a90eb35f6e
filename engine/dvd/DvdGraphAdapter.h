#pragma once

#include "engine/GraphInterfaces.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DvdVideoWindow;
namespace dvd {
class DvdGraph;
}

// The DVD graph as the media player's graph: media control, events, seeking,
// sound, the current picture, frame steps and the video window, all carried
// out by one dvd::DvdGraph, which the DVD layer also drives directly.
class DvdGraphAdapter : public QObject,
                        public graph::IGraphBuilder,
                        private graph::IMediaControl,
                        private graph::IMediaEventEx,
                        private graph::IMediaSeeking,
                        private graph::IBasicAudio,
                        private graph::IBasicVideo,
                        private graph::IVideoFrameStep {
    Q_OBJECT

public:
    DvdGraphAdapter();
    ~DvdGraphAdapter() override;

    dvd::DvdGraph& Dvd() { return *m_graph; }
    DvdVideoWindow& Window() { return *m_window; }

    graph::IMediaControl* MediaControl() override { return this; }
    graph::IMediaEventEx* MediaEvent() override { return this; }
    graph::IMediaSeeking* MediaSeeking() override { return this; }
    graph::IBasicAudio* BasicAudio() override { return this; }
    graph::IBasicVideo* BasicVideo() override { return this; }
    graph::IVideoWindow* VideoWindow() override;
    graph::IVideoFrameStep* FrameStep() override { return this; }

private:
    graph::HRESULT Run() override;
    graph::HRESULT Pause() override;
    graph::HRESULT Stop() override;

    graph::HRESULT GetEvent(long& code, qintptr& param1, qintptr& param2, long timeoutMs) override;
    graph::HRESULT FreeEventParams(long code, qintptr param1, qintptr param2) override;
    graph::HRESULT SetNotifyWindow(QObject* window, int message, qintptr instanceData) override;

    graph::HRESULT GetCurrentPosition(qint64& position) override;
    graph::HRESULT GetDuration(qint64& duration) override;
    graph::HRESULT GetRate(double& rate) override;
    graph::HRESULT SetRate(double rate) override;

    graph::HRESULT put_Volume(long volume) override;
    graph::HRESULT put_Balance(long balance) override;

    graph::HRESULT GetCurrentImage(long& size, char* buffer) override;

    graph::HRESULT CanStep(long multiple) override;
    graph::HRESULT Step(unsigned long frames) override;

    // Tells the notify window that events are queued (on the host's thread).
    void NotifyEventsPending();

    std::unique_ptr<dvd::DvdGraph> m_graph;
    std::unique_ptr<DvdVideoWindow> m_window;
    QPointer<QObject> m_notifyWindow;
    int m_notifyMessage = 0;
    qintptr m_notifyInstance = 0;
};
