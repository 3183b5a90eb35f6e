#pragma once

#include "core/PlayerSettings.h"
#include "engine/IPlayerWindow.h"
#include "platform/shell/DeviceMonitor.h"
#include "ui/main/CVideoView.h"
#include "ui/main/RidoraStatus.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <span>

class CMasterVolume;
class CMediaPlayer;
class CTrackBar;
class CWindowMagnet;
class IBookmarkList;
class IPlaylistView;
class MediaPlayerSlot;
class QLabel;
class QMenuBar;
class QPushButton;

// The main player window: transport buttons, seek and volume sliders, the video
// view and the status panel, laid out for the window's size. Commands from its
// buttons, menus and other windows all arrive at OnCommand by id.
class CPlayerDlg : public QDialog, public IPlayerWindow {
    Q_OBJECT

public:
    // The window reads `settings` and saves them with `saveSettings` when it shuts
    // down; it makes the media player, puts it into `player` and deletes it again
    // at shut-down; `switchingMedia` is set while it carries out a play request;
    // `magnet` docks it with the playlist window.
    CPlayerDlg(const PlayerSettings& settings, SettingsSaver saveSettings, MediaPlayerSlot& player,
               int& switchingMedia, CWindowMagnet& magnet, QWidget* parent = nullptr);
    ~CPlayerDlg() override;

    // --- Pieces other parts of the program attach (each optional) ---

    // The playlist window (taken over: deleted when this window is destroyed, which
    // is when it saves the default playlist), its playlist view (receives
    // WM_PLAYLIST_NAVIGATE from here and from the media player), the view's operations
    // and the bookmark list. The window is placed at the right edge and hidden; the
    // caller then loads the default playlist.
    struct PlaylistParts {
        QWidget* window = nullptr;
        QObject* view = nullptr;
        IPlaylistView* viewOperations = nullptr;
        IBookmarkList* bookmarks = nullptr;
    };
    void AttachPlaylist(const PlaylistParts& parts);

    // The master volume (taken over): the volume slider gets its range, position and
    // page, follows its changes, and the output is unmuted.
    void AttachMasterVolume(std::unique_ptr<CMasterVolume> masterVolume);

    // The monitor of disc changes (taken over): a DVD put into a drive plays,
    // the playing disc taken out closes.
    void AttachDeviceMonitor(std::unique_ptr<shell::DeviceMonitor> monitor);

    // Runs the settings dialog modally with this window as parent (commands 1038
    // and 32806); afterwards the seek slider's page follows the new step.
    void SetSettingsDialog(std::function<void(QWidget* parent)> runDialog);

    // Called when the user minimises the window; returns true when it put the
    // window somewhere else (the tray) and hid it, false to stay minimised.
    void SetMinimizeHandler(std::function<bool()> hideElsewhere);

    // Menu 128 above the client area (taken over).
    void AttachMenuBar(QMenuBar* menuBar);

    // The start-up version check: unless switched off in the settings, runs
    // `checkForUpgrade` with this window; when it answers true (a new version is being
    // downloaded) the window shuts down and false is returned: do not run it then.
    bool RunStartupUpgradeCheck(const std::function<bool(QWidget* owner)>& checkForUpgrade);

    // --- Commands and messages ---

    // One command by id; false when this window does not carry it out (it is then
    // announced with commandReceived for the parts that do).
    bool OnCommand(int id, qintptr lParam = 0);
    // WM_PLAY_REQUEST: kind 0..3 with its path plays it, 9 stops and clears, others
    // nothing. False when the file could not be opened: the window is then ready
    // and its status says why.
    bool OnPlayRequest(int kind, const QString& path);
    // Closes what is open and plays the DVD at `source` (empty: the settings'
    // DVD source, else the first optical drive).
    bool PlayDvd(const QString& source = {});
    // A disc put into or taken out of a drive.
    void OnDiscChange(const shell::DiscChange& change);
    // Scrolling of the seek and volume sliders, with the trackbar codes.
    void OnSeekScroll(int code);
    void OnVolumeScroll(int code);

    // Shows the window, from the tray or minimised, above the others and active.
    void BringToFront();

    void LayoutControls();
    void PlacePlaylistWindow();
    // Resizes and centres the window so the video area gets the preferred size.
    void FitWindowToVideo();
    void SetSeekPageSize(int length);

    // --- IPlayerWindow: what the media player calls ---
    void OnMediaOpened(int length) override;
    void OnPositionChanged(int position) override;
    void ResetToReady() override;
    void ResetAfterStop() override;
    void SetPreferredVideoSize(int height, int width) override;
    void SetSeekRange(int maximum) override;
    void EnableSeekSlider(bool enabled) override;
    int VolumeSliderPosition() const override;
    void ShowMaximizedOrRestored(bool maximized) override;
    QWidget* MessageOwner() override { return this; }

    // --- State, for the parts around it ---
    CVideoView* VideoView() const { return m_videoView; }
    RidoraStatus* StatusPanel() const { return m_statusPanel; }
    QWidget* ClientArea() const { return m_client; }
    // The child control with `id` (a button, slider or the mute icon); null when none.
    QWidget* Control(int id) const;
    bool IsPositionTimerRunning() const { return m_positionTimer != 0; }
    bool IsSeekDragging() const { return m_seekDragging != 0; }
    bool IsMuted() const { return m_muted != 0; }
    QSize PreferredVideoSize() const { return {m_preferredVideoWidth, m_preferredVideoHeight}; }

    static constexpr int kMinimumWidth = 580;
    static constexpr int kMinimumHeight = 400;

signals:
    // A command this window does not carry out itself (about box, upgrade, tray,
    // capture, DVD start, ...), for the part that does.
    void commandReceived(int id);
    // A position-timer tick reached the media player (drives the tray animation).
    void positionTicked();
    // Files or folders were dropped on the window.
    void filesDropped(const QStringList& paths);

public slots:
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void CreateControls();
    QPushButton* AddButton(int id, const QString& text, bool visible);
    // Gives the transport buttons the largest font, up to the window's own, with
    // which each of their texts fits inside its small button.
    void FitButtonFonts();
    void AssignToolTips();
    void OnClientResized();
    // The shut-down sequence, run once however the window ends.
    void DestroyWindow();

    void ShowMuteIcon(bool muted);
    CMediaPlayer* Player() const;
    bool PlayerHasMedia() const;

    // Each command id and its handler.
    struct CommandRoute {
        int id;
        void (CPlayerDlg::*handler)();
        bool hidesPlaylist = false;
    };
    static std::span<const CommandRoute> CommandRoutes();

    void OnPlayPause();
    void OnStop();
    void OnPrevious();
    void OnNext();
    void OnRewind();
    void OnFastForward();
    void OnSlower();
    void OnFaster();
    void OnSingleStep();
    void OnFrameBack();
    void OnFrameForward();
    // Shows the frame `delta` frames from the shown one while a movie is paused.
    void StepPausedFrame(int delta);
    void OnDvdPopupMenu();
    void OnPlayDvd();
    void OnOpenDvdFolder();
    void OnCapture();
    void OnMuteToggle();
    void OnVolumeUp();
    void OnVolumeDown();
    void OnOpenFiles();
    void OnSettings();
    void OnAddBookmark();
    void OnDeleteBookmark();
    void ShowHidePlaylist();
    void HidePlaylist();
    void OnTopWindow();
    void OnFullScreen();
    // A movie's fscommand the window obeys: "fullscreen" (on or off, as the
    // argument says) and "quit" (the movie is closed, as Stop closes it).
    void OnMovieCommand(const QString& command, const QString& argument);
    void OnFitWindow();
    void OnZoomIn();
    void OnZoomOut();
    void OnNormalSize();
    void OnExit();
    void OnTrayClose();
    void StartPositionTimer();
    void StopPositionTimer();
    // Pause shown while playing, play otherwise.
    void ApplyPlayPauseRule();
    // The window goes back to ready and its status says why `path` cannot be played.
    void ShowOpenFailure(const QString& path);

    const PlayerSettings& m_settings;
    SettingsSaver m_saveSettings;
    MediaPlayerSlot& m_player;
    int& m_switchingMedia;
    CWindowMagnet& m_magnet;
    QWidget* m_client = nullptr;
    std::map<int, QWidget*> m_controls;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    CTrackBar* m_seekSlider = nullptr;
    CTrackBar* m_volumeSlider = nullptr;
    QLabel* m_muteIcon = nullptr;

    QPointer<CVideoView> m_videoView;
    QPointer<RidoraStatus> m_statusPanel;
    QPointer<QWidget> m_playlistWindow;
    QPointer<QObject> m_playlistView;
    IPlaylistView* m_playlistOperations = nullptr;
    IBookmarkList* m_bookmarks = nullptr;
    std::unique_ptr<CMasterVolume> m_masterVolume;
    std::unique_ptr<shell::DeviceMonitor> m_deviceMonitor;
    std::function<void(QWidget*)> m_runSettingsDialog;
    std::function<bool()> m_hideElsewhere;
    // Why the last file asked for could not be played; stays on the status
    // panel when the playlist then stops.
    QString m_openFailure;

    bool m_layoutReady = false;
    bool m_destroyed = false;
    bool m_shownOnce = false;
    int m_positionTimer = 0;
    int m_seekDragging = 0;
    int m_muted = 0;
    int m_preferredVideoHeight = 0;
    int m_preferredVideoWidth = 0;
};
