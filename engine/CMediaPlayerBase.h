#pragma once

#include "engine/GraphInterfaces.h"
#include "engine/PlayState.h"

#include <QPointer>
#include <QString>

#include <memory>

class IBookmarkList;
class IPlayerWindow;
class QObject;
class QWidget;
struct PlayerSettings;
namespace flash { class FlashPlayer; }

// The file and Flash side of the playback engine, and the graph interfaces it
// shares with the DVD layer of CMediaPlayer. Only CMediaPlayer is ever created.
class CMediaPlayerBase {
public:
    // `view` parents the video and receives the caption and graph messages;
    // `flash` is the view's Flash control. Neither is owned. The control is hidden.
    // `settings` give the forward steps and the bookmark folder; `switchingMedia`
    // is set when a medium ends by itself and the playlist is asked for the next.
    CMediaPlayerBase(QWidget* view, flash::FlashPlayer* flash, const PlayerSettings& settings,
                     int& switchingMedia);
    virtual ~CMediaPlayerBase();
    CMediaPlayerBase(const CMediaPlayerBase&) = delete;
    CMediaPlayerBase& operator=(const CMediaPlayerBase&) = delete;

    // Collaborators, set by the main window right after construction; any may be null.
    void SetMainWindow(IPlayerWindow* mainWindow) { m_pMainWindow = mainWindow; }
    void SetBookmarkList(IBookmarkList* bookmarks) { m_pBookmarks = bookmarks; }
    // The playlist view, which is asked for the next item when a medium ends by itself.
    void SetNavigateTarget(QObject* playlistView) { m_navigateTarget = playlistView; }

    bool HasMedia() const { return m_nState != PS_IDLE; }
    int State() const { return m_nState; }
    int TotalLength() const { return m_nTotal; }
    int GetKind() const { return m_nKind; }
    QString CurrentFile() const { return m_szFile; }
    bool IsFullScreen() const { return m_bFullScreen != 0; }
    double Rate() const { return m_dRate; }

    // Closes the current file and opens `path`; false for an empty path and for a
    // file that cannot be played (OpenFailure says why).
    bool Open(const QString& path);
    // Why the last Open could not play its file; empty when it could. The reason
    // has already gone to standard error, as one line.
    QString OpenFailure() const { return m_openFailure; }
    void CloseFile();
    // Classifies `path` and, for a Flash movie, loads and starts it. E_POINTER for
    // an empty path, S_OK for a movie, S_FALSE for a kind that is not rendered,
    // E_FAIL for a movie without frames or a file that cannot be read.
    graph::HRESULT LoadFile(const QString& path);
    void PlayFile();
    void TogglePause();

    // Flash only, while the movie plays: jump to `frame` (from 0) and play on.
    bool GoToFlashFrame(long frame);
    // The current frame while a movie plays, else 0.
    long CurrentFlashFrame() const;
    // The frame the open Flash movie shows, playing or paused; 0 when none is open.
    long ShownFlashFrame() const;

    graph::HRESULT ChangeRate(double delta);
    graph::HRESULT SetRate(double rate);
    long SetVolume(long volume);
    long SetBalance(long balance);
    graph::HRESULT ToggleFullScreen();
    void LayoutVideo();
    void FitVideoWindow();
    int ZoomIn();
    int ZoomOut();
    // A playing Flash movie goes back to showing its whole stage in the view.
    int NormalSize();

    // The periodic tick: reports the position; a movie that stopped at its end
    // is closed and the playlist asked for the next item.
    void Tick();
    // The caption of what is open; the DVD layer builds its own.
    virtual void UpdateCaption();
    // The bookmark file of the current file.
    QString BookmarkFilePath() const;
    void Repaint();
    // The engine's message box, owned by the main window; printf-style.
    void ShowMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Takes over a graph built by the DVD layer and queries its interfaces.
    void AttachGraph(std::unique_ptr<graph::IGraphBuilder> graph);

protected:
    // Flash: the movie's part of the loading of a file; false when the control
    // found no frame to play.
    bool LoadFlashMovie(const QString& path);
    // Records why `path` cannot be played; `written` says the reason
    // is already on standard error.
    void NoteOpenFailure(const QString& path, const QString& reason, bool written);
    bool FlashPlaying() const;
    // A script stopped the movie (a menu, a preloader, a replay button on its
    // last frame): it waits for the person; only a movie that played to its
    // end by itself has ended.
    bool FlashWaitsForThePerson() const;
    // Flash fast forward and rewind by the forward settings; 0 when done, 1 when not playing.
    int FlashFastForward();
    int FlashRewind();
    // The medium ended by itself: close it and ask the playlist for the next item.
    void EndOfMedium();
    void SaveAndClearBookmarks();
    // Releases every graph interface and the graph; kind 9, PS_IDLE.
    void ReleaseGraph();
    void SendCaption(const QString& text);

    QPointer<flash::FlashPlayer> m_pFlash;
    QPointer<QWidget> m_pView;
    QString m_szFile;
    QString m_openFailure;
    int m_bFullScreen = 0;
    int m_nKind;
    long m_lVolume = 0;
    int m_bMuted = 0;
    int m_nState;
    double m_dRate = 1.0;
    double m_dTimeUnitsPerSecond = 10000000.0;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;

    std::unique_ptr<graph::IGraphBuilder> m_pGraph;
    graph::IMediaControl* m_pMediaControl = nullptr;
    graph::IMediaEventEx* m_pMediaEvent = nullptr;
    graph::IVideoWindow* m_pVideoWindow = nullptr;
    graph::IBasicAudio* m_pBasicAudio = nullptr;
    graph::IBasicVideo* m_pBasicVideo = nullptr;
    graph::IMediaSeeking* m_pMediaSeeking = nullptr;
    graph::IVideoFrameStep* m_pFrameStep = nullptr;

    double m_dScale = 1.0;
    int m_nTotal = 0;
    IBookmarkList* m_pBookmarks = nullptr;
    IPlayerWindow* m_pMainWindow = nullptr;
    QPointer<QObject> m_navigateTarget;
    const PlayerSettings& m_settings;
    int& m_switchingMedia;
};
