// The main window's side of playback: its command table and handlers, the play
// requests of the playlist, the two sliders and the position timer.

#include "ui/main/CPlayerDlg.h"

#include "audio/CMasterVolume.h"
#include "core/AppMessage.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/IBookmarkList.h"
#include "engine/MediaPlayerSlot.h"
#include "platform/shell/Shell.h"
#include "res/CommandIds.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/IPlaylistView.h"
#include "ui/main/MainMenuBar.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// Ten ticks a second; StartPositionTimer asks for a precise timer with this period.
constexpr int kPositionTimerPeriodMs = 100;

}  // namespace

CMediaPlayer* CPlayerDlg::Player() const
{
    return m_player.Get();
}

// The pointer is tested before the medium, so a handler that gets true here can use Player()
// without a null check of its own.
bool CPlayerDlg::PlayerHasMedia() const
{
    return Player() && Player()->HasMedia();
}

// --- Command table --------------------------------------------------------

std::span<const CPlayerDlg::CommandRoute> CPlayerDlg::CommandRoutes()
{
    // The buttons' ids (IDC_*) and the menus' own ids (ID_*) of the same action
    // share a handler; the menu items that change the view's size take the
    // playlist window away first.
    static constexpr bool kHidesPlaylist = true;
    // The count must match the entries: one too small does not compile, one too large leaves
    // default routes without a handler at the end. The lookup in OnCommand takes the first match,
    // so an id listed twice would only ever reach its first handler.
    static constexpr std::array<CommandRoute, 37> routes = {{
        {ids::IDC_PLAY, &CPlayerDlg::OnPlayPause},
        {ids::IDC_PAUSE, &CPlayerDlg::OnPlayPause},
        {ids::ID_PLAY_PAUSE, &CPlayerDlg::OnPlayPause},
        {ids::IDC_STOP, &CPlayerDlg::OnStop},
        {ids::IDC_PREVIOUS, &CPlayerDlg::OnPrevious},
        {ids::IDC_NEXT, &CPlayerDlg::OnNext},
        {ids::IDC_REWIND, &CPlayerDlg::OnRewind},
        {ids::IDC_FAST_FORWARD, &CPlayerDlg::OnFastForward},
        {ids::IDC_SLOWER, &CPlayerDlg::OnSlower},
        {ids::IDC_FASTER, &CPlayerDlg::OnFaster},
        {ids::IDC_SINGLE_STEP, &CPlayerDlg::OnSingleStep},
        {ids::ID_FRAME_BACK, &CPlayerDlg::OnFrameBack},
        {ids::ID_FRAME_FORWARD, &CPlayerDlg::OnFrameForward},
        {ids::IDC_DVD_MENU, &CPlayerDlg::OnDvdPopupMenu},
        {ids::IDC_MUTE, &CPlayerDlg::OnMuteToggle},
        {ids::ID_VOLUME_UP, &CPlayerDlg::OnVolumeUp},
        {ids::ID_VOLUME_DOWN, &CPlayerDlg::OnVolumeDown},
        {ids::ID_FILE_OPEN, &CPlayerDlg::OnOpenFiles},
        {ids::IDC_SETTINGS, &CPlayerDlg::OnSettings},
        {ids::ID_SETTINGS, &CPlayerDlg::OnSettings},
        {ids::ID_ADD_BOOKMARK, &CPlayerDlg::OnAddBookmark},
        {ids::ID_DELETE_BOOKMARK, &CPlayerDlg::OnDeleteBookmark},
        {ids::IDC_PLAYLIST, &CPlayerDlg::ShowHidePlaylist},
        {ids::ID_SHOW_HIDE_PLAYLIST, &CPlayerDlg::ShowHidePlaylist},
        {ids::ID_TOP_WINDOW, &CPlayerDlg::OnTopWindow},
        {ids::IDC_FULL_SCREEN, &CPlayerDlg::OnFullScreen},
        {ids::ID_FULL_SCREEN, &CPlayerDlg::OnFullScreen, kHidesPlaylist},
        {ids::IDC_FIT_WINDOW, &CPlayerDlg::OnFitWindow},
        {ids::ID_FIT_WINDOW, &CPlayerDlg::OnFitWindow, kHidesPlaylist},
        {ids::IDC_ZOOM_IN, &CPlayerDlg::OnZoomIn},
        {ids::ID_ZOOM_IN, &CPlayerDlg::OnZoomIn, kHidesPlaylist},
        {ids::IDC_ZOOM_OUT, &CPlayerDlg::OnZoomOut},
        {ids::ID_ZOOM_OUT, &CPlayerDlg::OnZoomOut, kHidesPlaylist},
        {ids::IDC_NORMAL_SIZE, &CPlayerDlg::OnNormalSize},
        {ids::ID_NORMAL_SIZE, &CPlayerDlg::OnNormalSize, kHidesPlaylist},
        {ids::ID_APP_EXIT, &CPlayerDlg::OnExit},
        {ids::ID_TRAY_CLOSE, &CPlayerDlg::OnTrayClose},
    }};
    // The span points into the static table, so it stays valid after the return.
    return routes;
}

// Runs the handler of a listed id and returns true. An id that is not in the table goes out
// through commandReceived instead, and false then says only that this window had no handler for
// it.
bool CPlayerDlg::OnCommand(int id, qintptr)
{
    const auto routes = CommandRoutes();
    const auto route = std::find_if(routes.begin(), routes.end(),
                                    [id](const CommandRoute& r) { return r.id == id; });
    if (route == routes.end()) {
        emit commandReceived(id);
        return false;
    }
    // This happens before the handler runs, so the playlist goes even if the handler then finds no
    // medium to act on.
    if (route->hidesPlaylist)
        HidePlaylist();
    (this->*route->handler)();
    return true;
}

// --- Transport ------------------------------------------------------------

void CPlayerDlg::OnPlayPause()
{
    CMediaPlayer* player = Player();
    if (!player)
        return;
    // One command serves three situations: a playing medium pauses, a paused or stopped one plays
    // on, and in any other state the playlist is asked to start its first selected row.
    switch (player->State()) {
    case PS_PLAYING:
        player->Pause();
        break;
    case PS_PAUSED:
    case PS_STOPPED:
        player->Play();
        // After a pause the timer may still be running, as pausing does not stop it;
        // StartPositionTimer then does nothing, so there is never a second timer.
        StartPositionTimer();
        break;
    default:
        if (m_playlistOperations)
            m_playlistOperations->PlayFirstSelected();
        break;
    }
    // This comes last because it reads the player's state, which the branches above may just have
    // changed.
    ApplyPlayPauseRule();
}

void CPlayerDlg::OnStop()
{
    CMediaPlayer* player = Player();
    // Only a playing medium is closed here; in every other state the handler just brings the
    // buttons up to date.
    if (player && player->State() == PS_PLAYING) {
        player->Close();
        StopPositionTimer();
        ResetAfterStop();
    }
    ApplyPlayPauseRule();
}

void CPlayerDlg::OnPrevious()
{
    // The first number is the direction: 1 goes back, while OnNext sends the same message with 0.
    SendAppMessage(m_playlistView, WM_PLAYLIST_NAVIGATE, 1, 0);
}

void CPlayerDlg::OnNext()
{
    SendAppMessage(m_playlistView, WM_PLAYLIST_NAVIGATE, 0, 0);
}

// Rewind, fast forward and the rate go to the player unconditionally: it
// ignores them where they do not apply.
void CPlayerDlg::OnRewind()
{
    if (CMediaPlayer* player = Player())
        player->Rewind();
}

void CPlayerDlg::OnFastForward()
{
    if (CMediaPlayer* player = Player())
        player->FastForward();
}

void CPlayerDlg::OnSlower()
{
    // The rate is changed by a signed step of a quarter; OnFaster passes the same step with a plus
    // sign.
    if (CMediaPlayer* player = Player())
        player->ChangeRate(-0.25);
}

void CPlayerDlg::OnFaster()
{
    if (CMediaPlayer* player = Player())
        player->ChangeRate(0.25);
}

void CPlayerDlg::OnSingleStep()
{
    if (PlayerHasMedia())
        Player()->SingleStep();
}

void CPlayerDlg::OnFrameBack()
{
    StepPausedFrame(-1);
}

void CPlayerDlg::OnFrameForward()
{
    StepPausedFrame(1);
}

void CPlayerDlg::StepPausedFrame(int delta)
{
    CMediaPlayer* player = Player();
    // Stepping needs a paused Flash movie and the video view, which holds the control that shows
    // it. Anything else leaves the picture and the slider alone.
    if (!player || player->State() != PS_PAUSED || player->GetKind() != MEDIA_FLASH || !m_videoView)
        return;
    // Frames count from 0, so the last one is the length minus 1: with 120 frames, a step forward
    // from 119 gives 120 and is held at 119. The inner max keeps the upper bound at 0 for a length
    // of 0, because std::clamp is undefined when its upper bound lies below its lower one.
    const long frame = std::clamp(player->ShownFlashFrame() + delta, 0L,
                                  std::max(0L, static_cast<long>(player->TotalLength()) - 1));
    m_videoView->FlashControl().GotoFrame(frame);
    // The frame is read back from the player rather than taken from the request, so the display
    // follows what the movie really shows.
    OnPositionChanged(static_cast<int>(player->ShownFlashFrame()));
}

void CPlayerDlg::OnDvdPopupMenu()
{
    CMediaPlayer* player = Player();
    // The menu stays null without a player, without a medium, for any kind but a DVD, and for a
    // DVD without a menu, so one message answers all four cases.
    QMenu* dvdMenu = player && player->HasMedia() && player->GetKind() == MEDIA_DVD
        ? player->DvdMenu() : nullptr;
    if (!dvdMenu) {
        shell::MessageBox(this, QStringLiteral("Please Insert DVD first."));
        return;
    }
    // Only the first entry that has a submenu is opened, at the mouse pointer. exec() returns when
    // that menu closes, and the loop ends there.
    for (QAction* action : dvdMenu->actions()) {
        if (action->menu()) {
            action->menu()->exec(QCursor::pos());
            return;
        }
    }
}

// --- Volume ---------------------------------------------------------------

void CPlayerDlg::OnMuteToggle()
{
    // The flag and the icon change even without a master volume, so the button keeps toggling
    // either way.
    m_muted = !m_muted;
    if (m_muted) {
        if (m_masterVolume)
            m_masterVolume->Mute();
        ShowMuteIcon(true);
    } else {
        ShowMuteIcon(false);
        if (m_masterVolume)
            m_masterVolume->Unmute();
    }
}

void CPlayerDlg::OnVolumeUp()
{
    // The target may lie one past the end because setValue() brings it back into range. With a
    // maximum of 100, a value of 95 and a page of 10, min(105, 101) gives 101 and the slider ends
    // at 100.
    const int target = std::min(m_volumeSlider->value() + m_volumeSlider->pageStep(),
                                m_volumeSlider->maximum() + 1);
    m_volumeSlider->setValue(target);
    // setValue() raises no slider action, so the volume is set here directly, from the slider's
    // corrected value and not from the target.
    if (m_masterVolume)
        m_masterVolume->SetVolume(m_volumeSlider->value());
}

void CPlayerDlg::OnVolumeDown()
{
    // This mirrors OnVolumeUp: with a minimum of 0, a value of 5 and a page of 10, max(-5, -1)
    // gives -1 and the slider ends at 0.
    const int target = std::max(m_volumeSlider->value() - m_volumeSlider->pageStep(), -1);
    m_volumeSlider->setValue(target);
    if (m_masterVolume)
        m_masterVolume->SetVolume(m_volumeSlider->value());
}

// --- Files, bookmarks, settings -------------------------------------------

void CPlayerDlg::OnOpenFiles()
{
    if (!m_playlistOperations)
        return;
    // The rows are replaced only once files were chosen: Cancel changes nothing.
    if (m_playlistOperations->ReplaceWithFilesDialog())
        m_playlistOperations->PlayItem(0);
}

void CPlayerDlg::OnSettings()
{
    if (m_runSettingsDialog)
        m_runSettingsDialog(this);
    // Changed forward settings take effect on the seek slider at once.
    if (Player() && Player()->State() == PS_PLAYING)
        SetSeekPageSize(Player()->TotalLength());
}

void CPlayerDlg::OnAddBookmark()
{
    if (m_bookmarks && PlayerHasMedia())
        m_bookmarks->AddBookmarkInteractive();
}

void CPlayerDlg::OnDeleteBookmark()
{
    // Unlike adding, deleting asks for no open medium, since it works on the selected bookmark.
    if (m_bookmarks)
        m_bookmarks->DeleteSelectedBookmark();
}

// --- Window modes ---------------------------------------------------------

void CPlayerDlg::ShowHidePlaylist()
{
    if (!m_playlistWindow)
        return;
    const bool show = !m_playlistWindow->isVisible();
    // Until this window was on the screen its frame, which the playlist window
    // docks to, was not known: a playlist window shown for the first time is
    // placed now.
    if (show && !m_playlistWindow->testAttribute(Qt::WA_WState_Created))
        PlacePlaylistWindow();
    m_playlistWindow->setVisible(show);
}

void CPlayerDlg::HidePlaylist()
{
    if (m_playlistWindow)
        m_playlistWindow->hide();
}

void CPlayerDlg::OnTopWindow()
{
    ToggleTopWindow(this);
}

void CPlayerDlg::OnFullScreen()
{
    // Audio has no picture to enlarge, so it never toggles full screen.
    CMediaPlayer* player = Player();
    if (player && player->HasMedia() && player->GetKind() != MEDIA_AUDIO)
        player->ToggleFullScreen();
    // The state is asked after the toggle: entering full screen hides the playlist window, leaving
    // it does not bring that window back.
    if (player && player->IsFullScreen())
        HidePlaylist();
}

void CPlayerDlg::OnFitWindow()
{
    if (PlayerHasMedia())
        Player()->FitVideoWindow();
}

void CPlayerDlg::OnZoomIn()
{
    if (PlayerHasMedia())
        Player()->ZoomIn();
}

void CPlayerDlg::OnZoomOut()
{
    if (PlayerHasMedia())
        Player()->ZoomOut();
}

void CPlayerDlg::OnNormalSize()
{
    if (PlayerHasMedia())
        Player()->NormalSize();
}

void CPlayerDlg::BringToFront()
{
    // This must come before show(): CTrayIcon::RestoreFromTray returns at once when the main
    // window is already visible, and would then leave the playlist window hidden and the tray icon
    // in place.
    if (!isVisible())
        emit commandReceived(ids::ID_TRAY_SHOW);  // the tray brings back what it hid
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CPlayerDlg::OnExit()
{
    // close() goes through the window's close event, which may refuse; OnTrayClose ends the dialog
    // with accept() instead.
    close();
}

void CPlayerDlg::OnTrayClose()
{
    emit commandReceived(ids::ID_TRAY_CLOSE);  // the tray takes its icon away first
    accept();
}

// --- Play requests, sliders, position timer -------------------------------

bool CPlayerDlg::OnPlayRequest(int kind, const QString& path)
{
    // While this is 1 the video view leaves out its idle picture. It has to return to 0 on every
    // way out, which is why the function has a single return at its end.
    m_switchingMedia = 1;
    bool failed = false;
    CMediaPlayer* player = Player();
    if (player) {
        switch (kind) {
        // An image has no running position, so the timer is stopped and the display reset before
        // it opens, and no timer is started afterwards.
        case MEDIA_IMAGE:
            m_openFailure.clear();
            player->Close();
            StopPositionTimer();
            ResetAfterStop();
            // An empty path that does not open is not counted as a failure: no message appears and
            // the request still returns true.
            failed = !player->Open(path) && !path.isEmpty();
            break;
        case MEDIA_AUDIO:
        case MEDIA_VIDEO:
        case MEDIA_FLASH:
            m_openFailure.clear();
            // The timer is left alone while one medium replaces another; after a successful open
            // it is started if it was not running, after a failed one ShowOpenFailure stops it.
            if (player->HasMedia())
                player->Close();
            if (player->Open(path))
                StartPositionTimer();
            else
                failed = !path.isEmpty();
            break;
        case MEDIA_CLOSED:
            player->Close();
            StopPositionTimer();
            ResetAfterStop();
            // The text of an earlier failed open outlives the close request and is shown again
            // after the reset. The cases that open a medium clear it first, so an old message does
            // not come back after a later success.
            if (!m_openFailure.isEmpty() && m_statusPanel)
                m_statusPanel->SetStatusText(m_openFailure);
            break;
        default:
            break;
        }
    }
    if (failed)
        ShowOpenFailure(path);
    ApplyPlayPauseRule();
    m_switchingMedia = 0;
    // False means that a path was given and could not be opened. Without a player, or for a kind
    // not handled above, the answer is true.
    return !failed;
}

// Needs a player, since the reason is read from it; OnPlayRequest sets its failure flag only where
// it has one.
void CPlayerDlg::ShowOpenFailure(const QString& path)
{
    StopPositionTimer();
    ResetAfterStop();
    const QString name = QFileInfo(path).fileName();
    // Both texts go into one arg() call, which replaces them in a single pass, so a file name that
    // contains "%2" is left as it is.
    m_openFailure = QStringLiteral("Cannot play %1: %2").arg(name, Player()->OpenFailure());
    if (m_statusPanel)
        m_statusPanel->SetStatusText(m_openFailure);
}

void CPlayerDlg::OnSeekScroll(int code)
{
    // Page steps and thumb moves only mark the drag, and every other code seeks. A mouse drag thus
    // sends a run of SB_THUMBTRACK without seeking, then SB_THUMBPOSITION and SB_ENDSCROLL on
    // release, which both seek to the final place.
    switch (code) {
    case CTrackBar::SB_PAGELEFT:
    case CTrackBar::SB_PAGERIGHT:
    case CTrackBar::SB_THUMBTRACK:
        // The thumb moves under the user's hand; the seek waits for the end.
        m_seekDragging = 1;
        return;
    case CTrackBar::SB_ENDSCROLL:
        m_seekDragging = 0;
        break;
    default:
        break;
    }
    // While a slider action is being reported, sliderPosition() already holds the new place and
    // value() may still hold the old one.
    if (CMediaPlayer* player = Player())
        player->Seek(m_seekSlider->sliderPosition());
}

void CPlayerDlg::OnVolumeScroll(int)
{
    // The code does not matter here: the volume follows the thumb during a drag too, whereas the
    // seek slider waits.
    if (m_masterVolume)
        m_masterVolume->SetVolume(m_volumeSlider->sliderPosition());
}

void CPlayerDlg::StartPositionTimer()
{
    // An id of 0 means that no timer runs. startTimer() also returns 0 when it fails, so the next
    // call tries again.
    if (m_positionTimer == 0)
        m_positionTimer = startTimer(kPositionTimerPeriodMs, Qt::PreciseTimer);
}

void CPlayerDlg::StopPositionTimer()
{
    // Clearing the id makes a second stop harmless and lets StartPositionTimer begin anew.
    if (m_positionTimer != 0) {
        killTimer(m_positionTimer);
        m_positionTimer = 0;
    }
}

void CPlayerDlg::ApplyPlayPauseRule()
{
    // Exactly one of the two buttons is shown, and having no player counts as not playing. Call
    // this after the player was told what to do, not before.
    const bool playing = Player() && Player()->State() == PS_PLAYING;
    m_pauseButton->setVisible(playing);
    m_playButton->setVisible(!playing);
}
