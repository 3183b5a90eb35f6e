#pragma once

#include "platform/dvd/DvdDiscInfo.h"
#include "platform/dvd/DvdEventQueue.h"
#include "platform/dvd/DvdResult.h"
#include "platform/dvd/DvdTypes.h"
#include "platform/dvd/MediaItem.h"
#include "platform/dvd/NavigatorWatchdog.h"
#include "platform/dvd/PresentationClock.h"
#include "platform/dvd/WorkQueue.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <sys/types.h>
#include <memory>
#include <mutex>
#include <thread>

namespace audioout {
class AudioOut;
}

namespace dvd {

class DirectTitleReader;
class DvdNavigator;

// The DVD graph: plays a DVD-Video disc, folder or image through libdvdnav
// (navigation) and FFmpeg (decoding), with sound through the audio output.
// A navigation thread reads the disc and feeds a video and an audio thread;
// the host's thread calls the operations below, receives events through the
// queue (`eventsPending` when one arrives in an empty queue) and the finished
// picture (`frameReady`, then `currentFrame`). Every operation returns at
// once with the result the navigator gave; none waits for decoding.
class DvdGraph : public QObject {
    Q_OBJECT
public:
    explicit DvdGraph(QObject* parent = nullptr);
    ~DvdGraph() override;

    // Opens the disc (an empty source: the first optical drive) and makes the
    // decoders; the graph stays stopped until `Run`.
    HRESULT RenderDvdVideoVolume(const QString& source, AM_DVD_RENDERSTATUS* status);
    bool isRendered() const { return bool(m_disc); }
    const DvdDiscInfo* disc() const { return m_disc ? &*m_disc : nullptr; }

    // Media control.
    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    bool isRunning() const { return m_state == RunState::Running; }

    // Events.
    HRESULT GetEvent(long& code, qintptr& param1, qintptr& param2, long timeoutMs);
    HRESULT FreeEventParams(long code, qintptr param1, qintptr param2);

    // Seeking and rate (positions in 100-nanosecond units).
    HRESULT GetRate(double& rate) const;
    HRESULT SetRate(double rate);
    HRESULT GetDuration(qint64& duration) const;
    HRESULT GetCurrentPosition(qint64& position) const;

    // Sound: volume in hundredths of a decibel (-10000..0), balance -10000..10000.
    HRESULT put_Volume(long volume);
    HRESULT get_Volume(long& volume) const;
    HRESULT put_Balance(long balance);
    HRESULT get_Balance(long& balance) const;
    bool hasAudioDevice() const;

    // Pictures: the size pictures are made at (empty: their natural display
    // size), the native size and aspect, the last picture, and as a packed
    // device-independent bitmap.
    void SetVideoSize(QSize size);
    HRESULT GetNativeVideoSize(long& width, long& height, long& aspectX, long& aspectY) const;
    QImage currentFrame() const;
    HRESULT GetCurrentImage(long& size, char* buffer) const;
    HRESULT CanStep(long multiple) const;
    HRESULT Step(unsigned long frames);

    // Navigation (flags as DVD_CMD_FLAGS; every command blocks and flushes).
    HRESULT SetOption(DVD_OPTION_FLAG flag, bool value);
    HRESULT PlayForwards(double speed);
    HRESULT PlayBackwards(double speed);
    HRESULT PlayAtTime(const DVD_HMSF_TIMECODE& time);
    HRESULT PlayTitle(int title);
    HRESULT PlayChapter(int chapter);
    HRESULT PlayChapterInTitle(int title, int chapter);
    HRESULT PlayNextChapter();
    HRESULT PlayPrevChapter();
    HRESULT ReplayChapter();
    HRESULT ShowMenu(DVD_MENU_ID menu);
    HRESULT Resume();
    HRESULT ReturnFromSubmenu();
    HRESULT SelectRelativeButton(DVD_RELATIVE_BUTTON direction);
    HRESULT SelectButton(int button);
    HRESULT ActivateButton();
    // Points are in the coordinates of the picture as made (`SetVideoSize`).
    HRESULT SelectAtPosition(QPoint point);
    HRESULT ActivateAtPosition(QPoint point);
    HRESULT SelectAudioStream(int stream);
    HRESULT SelectSubpictureStream(int stream);
    HRESULT SetSubpictureState(bool on);
    HRESULT SelectAngle(int angle);
    HRESULT SelectDefaultMenuLanguage(const QString& language);
    HRESULT SelectVideoModePreference(int mode);
    HRESULT StillOff();

    // Information.
    HRESULT GetDVDVolumeInfo(int& volumes, int& volume, int& side, int& titles) const;
    HRESULT GetNumberOfChapters(int title, int& chapters) const;
    HRESULT GetCurrentDomain(DVD_DOMAIN& domain) const;
    HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2& location) const;
    HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE& time) const;
    HRESULT GetCurrentAudio(int& count, int& current) const;
    HRESULT GetAudioLanguage(int stream, QString& language) const;
    HRESULT GetCurrentSubpicture(int& count, int& current, bool& disabled) const;
    HRESULT GetSubpictureLanguage(int stream, QString& language) const;
    HRESULT GetCurrentAngle(int& count, int& current) const;
    HRESULT GetMenuLanguages(QStringList& languages) const;
    HRESULT GetCurrentVideoAttributes(DVD_VideoAttributes& attributes) const;
    HRESULT GetCurrentUOPS(quint32& mask) const;
    HRESULT GetDVDDirectory(QString& path) const;
    HRESULT GetCurrentButton(int& count, int& current) const;

    // Counters for tools and benchmarks.
    qint64 framesShown() const { return m_framesShown; }
    qint64 audioFramesWritten() const { return m_audioFrames; }

signals:
    void eventsPending();
    void frameReady();

private:
    enum class RunState { Stopped, Paused, Running };
    using NavLock = std::unique_lock<std::timed_mutex>;

    void startThreads();
    void stopThreads();
    bool navigatorLost() const;
    void readLoop();
    bool readStep(NavLock& lock);
    bool nextBlock(quint8* block, int& event);
    void navigatorHung();
    void videoLoop();
    void audioLoop();

    // Navigation thread helpers (called with the navigator locked where noted).
    void handleNavEvent(int event, const quint8* block, NavLock& lock);
    void demux(const quint8* block);
    void keepNear(qint64 pts, quint64 generation);
    void onNavPacket(const quint8* block);
    void holdStill(int seconds, NavLock& lock);
    void stepBackwards();
    void drainOutputs(NavLock& lock);
    void flushOutputs();
    void announceLocation();
    void announceUops(quint32 mask);
    void readFailed(NavLock& lock);
    void announceEnd(NavLock& lock);
    void pushVideo(MediaItem item);
    void queueMark(MediaItem item);
    void sendMarks(NavLock& lock);
    void pushAudio(MediaItem item);

    // Video thread helpers.
    void presentFrame(struct AVFrame* frame, class FrameConverter& converter, class SubpictureOverlay& overlay);
    void showFrame(const struct AVFrame* frame, qint64 pts, class FrameConverter& converter,
                   class SubpictureOverlay& overlay);
    bool waitUntilDue(qint64 pts, quint64 generation);
    void tellLocation(const NavLocation& location);
    NavLocation shownLocation() const;
    void tellTime();

    // Operation helpers (host thread).
    // The navigator, locked; not owned when it hung inside a call.
    NavLock lockNavigator() const;
    HRESULT navigate(quint32 forbiddenBy, const std::function<bool()>& command);
    HRESULT checkAllowed(quint32 forbiddenBy) const;
    HRESULT playDirect(int title, int chapter);
    HRESULT playShownChapter(quint32 forbiddenBy, int step);
    bool buttonAt(QPoint point, int& x, int& y) const;
    bool runNavCommand(const std::array<quint8, 8>& bytes);
    quint32 currentUopsLocked() const;
    std::optional<ButtonHighlight> highlightLocked() const;

    std::optional<DvdDiscInfo> m_disc;
    std::unique_ptr<DvdNavigator> m_nav;
    std::unique_ptr<DirectTitleReader> m_direct;
    std::unique_ptr<audioout::AudioOut> m_audioOut;
    DvdEventQueue m_events;

    mutable std::timed_mutex m_navMutex;  // the navigator and everything below it
    std::condition_variable_any m_readerWake;
    std::unique_ptr<NavigatorWatchdog> m_watchdog;  // over every navigator call that can loop
    std::atomic<pid_t> m_readerThreadId{0};
    bool m_navStarted = false;
    bool m_navEnded = false;
    bool m_waitForTitle = false;  // a disc without first-play chain waits for PlayTitle
    bool m_stillOffRequested = false;
    bool m_holdingStill = false;
    bool m_resetOnStop = false;
    bool m_readFailed = false;
    quint64 m_navCommands = 0;  // counts commands, so a still knows it was left
    NavLocation m_readLocation;
    std::vector<MediaItem> m_marks;  // made under the lock, sent after it
    quint32 m_uops = 0;
    qint64 m_ptsOffset = 0;
    qint64 m_lastVobuEnd = -1;
    qint64 m_vobuStart = 0;
    int m_spuLogical = -1;
    int m_audioLogical = -1;
    int m_anglesAvailable = -1;

    std::atomic<RunState> m_state{RunState::Stopped};
    std::atomic<bool> m_quit{false};
    std::atomic<quint64> m_generation{1};
    std::atomic<int> m_audioStream{0};
    std::atomic<EsKind> m_audioKind{EsKind::Ac3};
    std::atomic<int> m_spuStream{0};
    std::atomic<bool> m_inMenu{false};
    std::atomic<bool> m_spuShown{false};
    std::atomic<int> m_stepRequests{0};
    std::atomic<int> m_displayMode{DISPLAY_CONTENT_DEFAULT};
    std::atomic<double> m_rate{1.0};
    std::atomic<double> m_scanBackSpeed{0.0};  // scanning backwards at this speed when above 0
    std::chrono::steady_clock::time_point m_lastScanJump;
    std::atomic<qint64> m_titleTimeMs{0};
    std::atomic<qint64> m_firstPts{-1};  // the first time stamp read since the last jump
    std::atomic<qint64> m_framesShown{0};
    std::atomic<qint64> m_audioFrames{0};
    std::atomic<bool> m_drained{false};
    long m_volume = 0;
    long m_balance = 0;

    WorkQueue<MediaItem> m_videoQueue{600};
    WorkQueue<MediaItem> m_audioQueue{600};
    PresentationClock m_clock;

    mutable std::mutex m_frameMutex;
    QImage m_frame;
    QImage m_spareFrame;
    qint64 m_framePts = 0;
    QSize m_outputSize;
    QSize m_codedSize;
    double m_displayAspect = 4.0 / 3.0;
    NavLocation m_shownLocation;  // where the picture shown is; under m_frameMutex
    std::optional<ButtonHighlight> m_highlightSent;
    qint64 m_lastTimeEventSecond = -1;

    std::thread m_reader;
    std::thread m_video;
    std::thread m_audio;
};

}  // namespace dvd
