/*
 * Carries the media player's graph calls over to the one dvd::DvdGraph it owns and hands each
 * HRESULT back unchanged. It also owns the window that paints that graph's pictures. Events take a
 * longer way: the graph's signal is queued to the host's thread, where a message is posted to the
 * window named in SetNotifyWindow. That message holds no event, only the instance value given
 * there; the events are read with GetEvent.
 */
#include "engine/dvd/DvdGraphAdapter.h"

#include "core/AppMessage.h"
#include "engine/dvd/DvdVideoWindow.h"
#include "platform/dvd/DvdGraph.h"

using namespace graph;

// The window is built on a reference to the graph, so m_graph has to stay declared before m_window
// in the class.
DvdGraphAdapter::DvdGraphAdapter()
    : m_graph(std::make_unique<dvd::DvdGraph>()),
      m_window(std::make_unique<DvdVideoWindow>(*m_graph))
{
    // The graph announces events from its own threads; the notification is
    // posted from this (the host's) thread.
    connect(m_graph.get(), &dvd::DvdGraph::eventsPending, this,
            &DvdGraphAdapter::NotifyEventsPending, Qt::QueuedConnection);
}

// The window goes first: it paints from the graph.
DvdGraphAdapter::~DvdGraphAdapter()
{
    m_window.reset();
    m_graph.reset();
}

// Defined here because the conversion to IVideoWindow needs the full DvdVideoWindow type, which
// the header only declares. The adapter keeps ownership.
IVideoWindow* DvdGraphAdapter::VideoWindow()
{
    return m_window.get();
}

HRESULT DvdGraphAdapter::Run()
{
    return m_graph->Run();
}

HRESULT DvdGraphAdapter::Pause()
{
    return m_graph->Pause();
}

HRESULT DvdGraphAdapter::Stop()
{
    return m_graph->Stop();
}

HRESULT DvdGraphAdapter::GetEvent(long& code, qintptr& param1, qintptr& param2, long timeoutMs)
{
    return m_graph->GetEvent(code, param1, param2, timeoutMs);
}

HRESULT DvdGraphAdapter::FreeEventParams(long code, qintptr param1, qintptr param2)
{
    return m_graph->FreeEventParams(code, param1, param2);
}

HRESULT DvdGraphAdapter::SetNotifyWindow(QObject* window, int message, qintptr instanceData)
{
    m_notifyWindow = window;
    m_notifyMessage = message;
    m_notifyInstance = instanceData;
    // Events queued before the window was named must not wait for the next one.
    if (window)
        NotifyEventsPending();
    return S_OK;
}

// m_notifyWindow is a QPointer, so it turns null when its window is destroyed, and a signal still
// queued then posts nothing.
void DvdGraphAdapter::NotifyEventsPending()
{
    if (m_notifyWindow)
        PostAppMessage(m_notifyWindow, m_notifyMessage, 0, m_notifyInstance);
}

HRESULT DvdGraphAdapter::GetCurrentPosition(qint64& position)
{
    return m_graph->GetCurrentPosition(position);
}

HRESULT DvdGraphAdapter::GetDuration(qint64& duration)
{
    return m_graph->GetDuration(duration);
}

HRESULT DvdGraphAdapter::GetRate(double& rate)
{
    return m_graph->GetRate(rate);
}

HRESULT DvdGraphAdapter::SetRate(double rate)
{
    return m_graph->SetRate(rate);
}

HRESULT DvdGraphAdapter::put_Volume(long volume)
{
    return m_graph->put_Volume(volume);
}

HRESULT DvdGraphAdapter::put_Balance(long balance)
{
    return m_graph->put_Balance(balance);
}

HRESULT DvdGraphAdapter::GetCurrentImage(long& size, char* buffer)
{
    return m_graph->GetCurrentImage(size, buffer);
}

HRESULT DvdGraphAdapter::CanStep(long multiple)
{
    return m_graph->CanStep(multiple);
}

HRESULT DvdGraphAdapter::Step(unsigned long frames)
{
    return m_graph->Step(frames);
}
