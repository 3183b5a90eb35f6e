/*
 * Routes playback operations by m_nKind: a DVD is driven through the DVD methods and graph
 * interfaces, everything else through the file and Flash layer of the base class. It also drains
 * the event queue of a graph that is not a DVD's, where completion, a user abort or an error ends
 * the medium.
 */
#include "engine/CMediaPlayer.h"

#include "engine/CaptionText.h"
#include "engine/CMediaClassifier.h"
#include "engine/IPlayerWindow.h"
#include "engine/dvd/DvdMenus.h"
#include "platform/dvd/DvdGraph.h"

#include <QDebug>
#include <QMenu>

using namespace graph;

CMediaPlayer::CMediaPlayer(QWidget* view, flash::FlashPlayer* flash,
                           const PlayerSettings& settings, int& switchingMedia)
    : CMediaPlayerBase(view, flash, settings, switchingMedia)
{
}

// Defined here because m_dvdMenus is a unique_ptr to a type the header only declares; deleting it
// needs the full definition from DvdMenus.h.
CMediaPlayer::~CMediaPlayer() = default;

void CMediaPlayer::Close()
{
    if (m_nKind == MEDIA_DVD)
        CloseDvd();
    else
        CloseFile();
}

void CMediaPlayer::Play()
{
    if (m_nKind == MEDIA_DVD)
        RunDvd();
    else
        PlayFile();
}

void CMediaPlayer::Pause()
{
    if (m_nKind != MEDIA_DVD) {
        TogglePause();
        return;
    }
    // The state and caption change only if the graph accepts the pause, so a refusal leaves both
    // as they were.
    if (m_pMediaControl && Succeeded(m_pMediaControl->Pause())) {
        m_nState = PS_PAUSED;
        UpdateDvdCaption();
    }
}

void CMediaPlayer::Seek(int position)
{
    if (m_nKind != MEDIA_DVD) {
        GoToFlashFrame(position);
        return;
    }
    if (m_pDvdControl)
        m_pDvdControl->PlayAtTime(dvd::DVD_HMSF_TIMECODE::fromSeconds(position));
}

int CMediaPlayer::FastForward()
{
    if (m_nKind != MEDIA_DVD)
        return FlashFastForward();
    return m_pDvdControl && Succeeded(m_pDvdControl->PlayForwards(8.0)) ? 1 : 0;
}

int CMediaPlayer::Rewind()
{
    if (m_nKind != MEDIA_DVD)
        return FlashRewind();
    return m_pDvdControl && Succeeded(m_pDvdControl->PlayBackwards(8.0)) ? 1 : 0;
}

void CMediaPlayer::UpdateCaption()
{
    if (m_nKind == MEDIA_DVD)
        UpdateDvdCaption();
    else
        CMediaPlayerBase::UpdateCaption();
}

long CMediaPlayer::HandleGraphEvents()
{
    // The DVD layer drains a DVD graph's queue with its own event table.
    if (m_nKind == MEDIA_DVD)
        return HandleDvdEvents();
    return HandleFileGraphEvents();
}

long CMediaPlayer::HandleFileGraphEvents()
{
    if (!m_pMediaEvent)
        return 0;
    long code = 0;
    qintptr param1 = 0;
    qintptr param2 = 0;
    // The pointer is tested again on each pass, so the loop also ends if handling an event has
    // cleared it.
    while (m_pMediaEvent && Succeeded(m_pMediaEvent->GetEvent(code, param1, param2, 0))) {
        // Freed before the switch, so the cases may use only the code and must not read param1 or
        // param2.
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
    // For a file Pause() goes to TogglePause, so it is skipped when the state is already PS_PAUSED
    // and repeated steps do not toggle it.
    if (m_nState != PS_PAUSED)
        Pause();
    return m_pFrameStep->Step(1);
}

