#pragma once

#include <QtGlobal>

#include <memory>

class QObject;
class QWidget;

// The operations of a media graph that the media player drives. A graph is
// built only for a DVD (the DVD layer builds it); every interface may be absent,
// and the player skips what it cannot reach. Results follow the COM convention:
// negative is a failure, S_OK 0, S_FALSE 1.
namespace graph {

using HRESULT = qint32;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr bool Failed(HRESULT result) { return result < 0; }
constexpr bool Succeeded(HRESULT result) { return result >= 0; }

// Event codes of the graph's event queue that the file event loop knows.
enum EventCode : long {
    EC_COMPLETE = 1,
    EC_USERABORT = 2,
    EC_ERRORABORT = 3,
    EC_REPAINT = 5,
    EC_PALETTE_CHANGED = 9,
    EC_VIDEO_SIZE_CHANGED = 10,
    EC_SHUTTING_DOWN = 12,
    EC_PAUSED = 14,
    EC_FULLSCREEN_LOST = 18,
    EC_ACTIVATE = 19,
    EC_DISPLAY_CHANGED = 22,
};

class IMediaControl {
public:
    virtual ~IMediaControl() = default;
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
};

class IMediaEventEx {
public:
    virtual ~IMediaEventEx() = default;
    // Takes the oldest queued event; a failure when the queue stays empty for `timeoutMs`.
    virtual HRESULT GetEvent(long& code, qintptr& param1, qintptr& param2, long timeoutMs) = 0;
    virtual HRESULT FreeEventParams(long code, qintptr param1, qintptr param2) = 0;
    // The graph posts `message` (WM_GRAPHNOTIFY) to `window` while events are queued;
    // a null window stops the notifications.
    virtual HRESULT SetNotifyWindow(QObject* window, int message, qintptr instanceData) = 0;
};

class IMediaSeeking {
public:
    virtual ~IMediaSeeking() = default;
    // In 100-nanosecond units.
    virtual HRESULT GetCurrentPosition(qint64& position) = 0;
    virtual HRESULT GetDuration(qint64& duration) = 0;
    virtual HRESULT GetRate(double& rate) = 0;
    virtual HRESULT SetRate(double rate) = 0;
};

class IBasicAudio {
public:
    virtual ~IBasicAudio() = default;
    virtual HRESULT put_Volume(long volume) = 0;    // hundredths of a decibel, -10000..0
    virtual HRESULT put_Balance(long balance) = 0;  // -10000 (left) .. 10000 (right)
};

class IVideoWindow {
public:
    virtual ~IVideoWindow() = default;
    virtual HRESULT put_Visible(bool visible) = 0;
    virtual HRESULT put_Owner(QWidget* owner) = 0;
    virtual HRESULT put_MessageDrain(QWidget* drain) = 0;
    virtual HRESULT get_MessageDrain(QWidget*& drain) = 0;
    virtual HRESULT get_Width(long& width) = 0;
    virtual HRESULT get_Height(long& height) = 0;
    virtual HRESULT SetWindowPosition(long left, long top, long width, long height) = 0;
    virtual HRESULT get_FullScreenMode(bool& fullScreen) = 0;
    virtual HRESULT put_FullScreenMode(bool fullScreen) = 0;
    virtual HRESULT SetWindowForeground(bool focus) = 0;
    virtual HRESULT HideCursor(bool hide) = 0;
};

class IBasicVideo {
public:
    virtual ~IBasicVideo() = default;
    // The current picture as a packed device-independent bitmap; with a null
    // buffer only `size` is filled in.
    virtual HRESULT GetCurrentImage(long& size, char* buffer) = 0;
};

class IVideoFrameStep {
public:
    virtual ~IVideoFrameStep() = default;
    virtual HRESULT CanStep(long multiple) = 0;
    virtual HRESULT Step(unsigned long frames) = 0;
};

// A built graph: owns its filters and hands out the interfaces it supports
// (null for the ones it does not). The pointers stay valid while the graph lives.
class IGraphBuilder {
public:
    virtual ~IGraphBuilder() = default;
    virtual IMediaControl* MediaControl() = 0;
    virtual IMediaEventEx* MediaEvent() = 0;
    virtual IMediaSeeking* MediaSeeking() = 0;
    virtual IBasicAudio* BasicAudio() = 0;
    virtual IBasicVideo* BasicVideo() = 0;
    virtual IVideoWindow* VideoWindow() = 0;
    virtual IVideoFrameStep* FrameStep() = 0;
};

}  // namespace graph
