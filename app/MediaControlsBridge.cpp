/*
 * Links the player with the desktop in both directions. Outward, a timer calls Refresh, which
 * derives the status from the player and passes it to the screen saver hold and the MPRIS service.
 * Inward, transport requests become main window commands, and seeks are converted from
 * microseconds to the medium's own units. No playback state is kept here: the queries ask the slot
 * afresh, since it may hold no player.
 */
#include "app/MediaControlsBridge.h"

#include "app/OpenPaths.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/MediaPlayerSlot.h"
#include "platform/flash/swf/SwfMovie.h"
#include "platform/shell/MprisService.h"
#include "res/CommandIds.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CTrackBar.h"

#include <QDBusConnection>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWatchPeriodMs = 250;

}  // namespace

MediaControlsBridge::MediaControlsBridge(CPlayerDlg& window, MediaPlayerSlot& player,
                                         CZadideListview& playlist)
    : m_window(window), m_player(player), m_playlist(playlist)
{
    // Without a bus the timer is not started and m_mpris stays null, so Refresh has to check the
    // pointer when it is called directly.
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fputs("Korvane: no session bus: media keys and the screen saver are out of reach\n", stderr);
        return;
    }
    m_mpris = std::make_unique<shell::MprisService>(*this);
    m_mpris->Register();
    connect(&m_watch, &QTimer::timeout, this, &MediaControlsBridge::Refresh);
    m_watch.start(kWatchPeriodMs);
}

MediaControlsBridge::~MediaControlsBridge() = default;

void MediaControlsBridge::Refresh()
{
    // Passed on at each tick, whether or not it has changed since the last one.
    m_screenSaver.Hold(PlaybackStatus() == Status::Playing);
    if (m_mpris)
        m_mpris->Refresh();
}

shell::MediaControlsTarget::Status MediaControlsBridge::PlaybackStatus() const
{
    const CMediaPlayer* player = m_player.Get();
    // A missing player counts as idle, and any state other than playing or paused is reported as
    // stopped.
    switch (player ? player->State() : PS_IDLE) {
    case PS_PLAYING: return Status::Playing;
    case PS_PAUSED: return Status::Paused;
    default: return Status::Stopped;
    }
}

QString MediaControlsBridge::FilePath() const
{
    const CMediaPlayer* player = m_player.Get();
    return player && player->HasMedia() ? player->CurrentFile() : QString();
}

QString MediaControlsBridge::Title() const
{
    // Drops only the last suffix: /films/intro.part1.swf gives "intro.part1". With no medium open
    // the path, and so the title, is empty.
    return QFileInfo(FilePath()).completeBaseName();
}

// A DVD gives 1,000,000 and a Flash movie at 25 frames a second 40,000. The result is 0 when there
// is no medium, no view or no positive frame rate; positions and lengths then come out as 0 and
// SetPositionUs refuses.
double MediaControlsBridge::MicrosecondsPerUnit() const
{
    const CMediaPlayer* player = m_player.Get();
    if (!player || !player->HasMedia())
        return 0;
    if (player->GetKind() == MEDIA_DVD)
        return 1e6;
    if (player->GetKind() != MEDIA_FLASH || !m_window.VideoView())
        return 0;
    const auto movie = m_window.VideoView()->FlashControl().movie();
    const double frameRate = movie ? movie->header.frameRate : 0;
    return frameRate > 0 ? 1e6 / frameRate : 0;
}

int MediaControlsBridge::PositionUnits() const
{
    // A Flash movie is asked for its frame directly; otherwise the window's seek slider supplies
    // the position, so that value is only as fresh as the slider.
    const CMediaPlayer* player = m_player.Get();
    if (player && player->GetKind() == MEDIA_FLASH)
        return static_cast<int>(player->ShownFlashFrame());
    const auto* slider = static_cast<const CTrackBar*>(m_window.Control(ids::IDC_SEEK_SLIDER));
    return slider ? slider->value() : 0;
}

qint64 MediaControlsBridge::PositionUs() const
{
    return std::llround(PositionUnits() * MicrosecondsPerUnit());
}

qint64 MediaControlsBridge::LengthUs() const
{
    const CMediaPlayer* player = m_player.Get();
    return player ? std::llround(player->TotalLength() * MicrosecondsPerUnit()) : 0;
}

// The transport goes through the main window's commands, as a button press does.
void MediaControlsBridge::Play()
{
    // The play command works as a toggle, so it is sent only when nothing plays; otherwise a Play
    // request would pause the movie.
    if (PlaybackStatus() != Status::Playing)
        m_window.OnCommand(ids::IDC_PLAY);
}

void MediaControlsBridge::Pause()
{
    // The mirror case: without the check a Pause request would start a paused or stopped movie.
    if (PlaybackStatus() == Status::Playing)
        m_window.OnCommand(ids::IDC_PLAY);
}

void MediaControlsBridge::PlayPause()
{
    m_window.OnCommand(ids::IDC_PLAY);
}

void MediaControlsBridge::Stop()
{
    m_window.OnCommand(ids::IDC_STOP);
}

void MediaControlsBridge::Next()
{
    m_window.OnCommand(ids::IDC_NEXT);
}

void MediaControlsBridge::Previous()
{
    m_window.OnCommand(ids::IDC_PREVIOUS);
}

bool MediaControlsBridge::SetPositionUs(qint64 positionUs)
{
    CMediaPlayer* player = m_player.Get();
    const double perUnit = MicrosecondsPerUnit();
    if (!player || perUnit <= 0 || player->TotalLength() <= 0)
        return false;
    // Flash frames count from 0, so 100 frames end at 99; a DVD title may be set to its full
    // length.
    const int last = player->GetKind() == MEDIA_FLASH ? player->TotalLength() - 1 : player->TotalLength();
    // For 100 frames at 25 a second, 5,000,000 microseconds give 125, which is held to 99; a
    // negative position gives 0.
    const int units = std::clamp(static_cast<int>(positionUs / perUnit), 0, std::max(0, last));
    // The view exists here, because MicrosecondsPerUnit returns 0 for a Flash movie without one
    // and the function has then already returned.
    if (player->State() == PS_PAUSED && player->GetKind() == MEDIA_FLASH)
        m_window.VideoView()->FlashControl().GotoFrame(units);  // stays paused there
    else
        player->Seek(units);
    m_window.OnPositionChanged(PositionUnits());
    return true;
}

void MediaControlsBridge::OpenFile(const QString& path)
{
    OpenPaths(m_playlist, {path});
}

void MediaControlsBridge::Raise()
{
    m_window.BringToFront();
}

void MediaControlsBridge::Quit()
{
    m_window.OnCommand(ids::ID_APP_EXIT);
}
