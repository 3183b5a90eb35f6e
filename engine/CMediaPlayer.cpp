#include "engine/CMediaPlayer.h"

#include "engine/CaptionText.h"
#include "engine/CMediaClassifier.h"
#include "engine/IPlayerWindow.h"
#include "res/PopupMenu181.h"

#include <QDebug>
#include <QMenu>

using namespace graph;

CMediaPlayer::CMediaPlayer(QWidget* view, flash::FlashPlayer* flash,
                           const PlayerSettings& settings, int& switchingMedia)
    : CMediaPlayerBase(view, flash, settings, switchingMedia)
{
}

CMediaPlayer::~CMediaPlayer()
{
    delete m_pDvdMenu;
}

void CMediaPlayer::Close()
{
    if (m_nKind == MEDIA_DVD)
        CloseDvd();
    else
        CloseFile();
}

// While a DVD is open, play, pause, seek and the scans belong to the DVD
// layer; without it they have nothing to act on.
void CMediaPlayer::Play()
{
    if (m_nKind != MEDIA_DVD)
        PlayFile();
}

void CMediaPlayer::Pause()
{
    if (m_nKind != MEDIA_DVD)
        TogglePause();
}

void CMediaPlayer::Seek(int position)
{
    if (m_nKind != MEDIA_DVD)
        GoToFlashFrame(position);
}

int CMediaPlayer::FastForward()
{
    return m_nKind == MEDIA_DVD ? 0 : FlashFastForward();
}

int CMediaPlayer::Rewind()
{
    return m_nKind == MEDIA_DVD ? 0 : FlashRewind();
}

long CMediaPlayer::HandleGraphEvents()
{
    // The DVD layer drains a DVD graph's queue with its own event table.
    if (m_nKind == MEDIA_DVD)
        return 0;
    return HandleFileGraphEvents();
}

long CMediaPlayer::HandleFileGraphEvents()
{
    if (!m_pMediaEvent)
        return 0;
    long code = 0;
    qintptr param1 = 0;
    qintptr param2 = 0;
    while (m_pMediaEvent && Succeeded(m_pMediaEvent->GetEvent(code, param1, param2, 0))) {
        m_pMediaEvent->FreeEventParams(code, param1, param2);
        switch (code) {
        case EC_COMPLETE:
        case EC_USERABORT:
        case EC_ERRORABORT:
            // Later events stay queued; the medium is gone.
            EndOfMedium();
            return 0;
        case EC_REPAINT:
            Repaint();
            qDebug().noquote() << "EC_REPAINT";
            break;
        case EC_PALETTE_CHANGED:
            qDebug().noquote() << "EC_PALETTE_CHANGED";
            break;
        case EC_VIDEO_SIZE_CHANGED:
            qDebug().noquote() << "EC_VIDEO_SIZE_CHANGED";
            break;
        case EC_SHUTTING_DOWN:
            qDebug().noquote() << "EC_SHUTTING_DOWN";
            break;
        case EC_PAUSED:
            qDebug().noquote() << "EC_PAUSED";
            break;
        case EC_FULLSCREEN_LOST:
            qDebug().noquote() << "EC_FULLSCREEN_LOST";
            break;
        case EC_ACTIVATE:
            qDebug().noquote() << "EC_ACTIVATE";
            if (m_pMainWindow)
                m_pMainWindow->EnableSeekSlider(true);
            break;
        case EC_DISPLAY_CHANGED:
            qDebug().noquote() << "EC_DISPLAY_CHANGED";
            break;
        default:
            break;
        }
    }
    return 0;
}

HRESULT CMediaPlayer::SingleStep()
{
    if (!m_pFrameStep)
        return 0;
    if (m_nState != PS_PAUSED)
        Pause();
    return m_pFrameStep->Step(1);
}

bool CMediaPlayer::DvdCommand(int id, qintptr)
{
    QAction* item = res::FindCommand(m_pDvdMenu, id);
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

void CMediaPlayer::CloseDvd()
{
    if (m_pMediaControl)
        m_pMediaControl->Stop();
    SetRate(1.0);
    m_nState = PS_STOPPED;
    m_bFullScreen = 0;
    m_bClosedCaptions = 0;
    m_bSubpictureShown = 0;
    ReleaseGraph();
    m_nTitle = 0;
    m_nChapter = 0;
    m_Time = {};
    m_nState = PS_IDLE;
    if (m_pView)
        m_pView->update();
    UpdateDvdCaption();
    Repaint();
    delete m_pDvdMenu;
    if (m_pMainWindow)
        m_pMainWindow->ResetAfterStop();
}

void CMediaPlayer::UpdateDvdCaption()
{
    caption::DvdCaptionState state;
    state.muted = m_bMuted != 0;
    state.paused = m_nState == PS_PAUSED;
    state.domain = m_nDomain;
    state.hours = m_Time.hours;
    state.minutes = m_Time.minutes;
    state.seconds = m_Time.seconds;
    state.title = m_nTitle;
    state.chapter = m_nChapter;
    state.rate = m_dRate;
    SendCaption(caption::DvdCaption(state));
}
