// The DVD layer's commands: the items of the DVD menus, the navigation
// commands and the mouse on a DVD menu's buttons.

#include "engine/CMediaPlayer.h"

#include "engine/IPlayerWindow.h"
#include "engine/dvd/DvdGraphAdapter.h"
#include "engine/dvd/DvdMenus.h"
#include "engine/dvd/DvdVideoWindow.h"
#include "platform/dvd/DvdGraph.h"
#include "res/DvdCommandIds.h"

#include <QMenu>

using namespace graph;
namespace dvdc = dvd;

// Null until the DVD menus have been built; CreatePlayerPopupMenu leaves out its DVD submenu in
// that case.
QMenu* CMediaPlayer::DvdMenu() const
{
    return m_dvdMenus ? m_dvdMenus->Root() : nullptr;
}

// Tries the fixed navigation ids first, then the id ranges of the menu items; false tells the
// router that neither knew the id. The null test here also covers the handlers below, several of
// which use m_pDvdControl without testing it.
bool CMediaPlayer::DvdCommand(int id, qintptr)
{
    if (!m_pDvdControl)
        return false;
    return DvdNavigationCommand(id) || DvdMenuItemCommand(id);
}

// True means the id was recognised, not that the disc obeyed: the results of the graph calls are
// not looked at. Cases that break go on to the rate reset at the end, while the two toggles return
// at once and leave the playing speed alone.
bool CMediaPlayer::DvdNavigationCommand(int id)
{
    dvdc::DvdGraph& dvd = *m_pDvdControl;
    switch (id) {
    case ids::ID_DVD_NEXT_CHAPTER:
        dvd.PlayNextChapter();
        break;
    case ids::ID_DVD_PREVIOUS_CHAPTER:
        dvd.PlayPrevChapter();
        break;
    case ids::ID_DVD_REPLAY_CHAPTER:
        dvd.ReplayChapter();
        break;
    case ids::ID_DVD_PLAY_TITLE_1:
        dvd.PlayTitle(1);
        break;
    case ids::ID_DVD_TITLE_MENU:
        dvd.ShowMenu(dvdc::DVD_MENU_Title);
        break;
    case ids::ID_DVD_ROOT_MENU:
        dvd.ShowMenu(dvdc::DVD_MENU_Root);
        break;
    case ids::ID_DVD_RESUME:
        dvd.Resume();
        break;
    case ids::ID_DVD_CLOSED_CAPTIONS:
        // No closed-caption decoder is part of the graph: only the flag turns.
        m_bClosedCaptions = !m_bClosedCaptions;
        return true;
    case ids::ID_DVD_SUBPICTURES_SHOWN:
        // The flag turns first, so the graph receives the new state.
        m_bSubpictureShown = !m_bSubpictureShown;
        dvd.SetSubpictureState(m_bSubpictureShown != 0);
        return true;
    default:
        return false;
    }
    // Every jump and menu call ends here, so playback after it runs at normal speed even if it was
    // fast or slow before.
    SetRate(1.0);
    return true;
}

// Each range includes both of its ends, and the offset from the first id is the zero-based
// argument: the first audio id plus 2 selects audio stream 2.
bool CMediaPlayer::DvdMenuItemCommand(int id)
{
    // Stream 0 is a valid answer, so only a negative one means that the id is no subpicture item.
    if (const int stream = DvdMenus::SubpictureStreamOf(id); stream >= 0)
        SelectSubpictureStream(stream);
    else if (id >= ids::ID_DVD_AUDIO_FIRST && id <= ids::ID_DVD_AUDIO_LAST)
        SelectAudioStream(id - ids::ID_DVD_AUDIO_FIRST);
    else if (id >= ids::ID_DVD_ANGLE_FIRST && id <= ids::ID_DVD_ANGLE_LAST)
        SelectAngle(id - ids::ID_DVD_ANGLE_FIRST);
    else if (id >= ids::ID_DVD_PRESENTATION_FIRST && id <= ids::ID_DVD_PRESENTATION_LAST)
        SelectPresentation(id - ids::ID_DVD_PRESENTATION_FIRST);
    else if (id >= ids::ID_DVD_TITLE_FIRST && id <= ids::ID_DVD_TITLE_LAST)
        PlayTitle(id - ids::ID_DVD_TITLE_FIRST);
    else if (id >= ids::ID_DVD_CHAPTER_FIRST && id <= ids::ID_DVD_CHAPTER_LAST)
        PlayChapter(id - ids::ID_DVD_CHAPTER_FIRST);
    else if (id >= ids::ID_DVD_LANGUAGE_FIRST && id <= ids::ID_DVD_LANGUAGE_LAST)
        SelectMenuLanguage(id - ids::ID_DVD_LANGUAGE_FIRST);
    else
        return false;
    return true;
}

// The window and the title length are refreshed only after the graph has accepted the title, so a
// refusal leaves the display as it was. A refusal by the disc is shown to the user; other failures
// reach only the caller, through the result.
HRESULT CMediaPlayer::PlayTitle(int title)
{
    if (!m_pDvdControl)
        return E_FAIL;
    const HRESULT result = m_pDvdControl->PlayTitle(title);
    if (Succeeded(result)) {
        if (m_pMainWindow)
            m_pMainWindow->ResetToReady();
        ShowTitleLength(title);
        Tick();
    } else if (result == dvdc::VFW_E_DVD_OPERATION_INHIBITED) {
        ShowUopMessage(QStringLiteral("Title"));
    }
    return result;
}

// Unlike PlayTitle, success needs no refresh here.
HRESULT CMediaPlayer::PlayChapter(int chapter)
{
    if (!m_pDvdControl)
        return E_FAIL;
    const HRESULT result = m_pDvdControl->PlayChapter(chapter);
    if (result == dvdc::VFW_E_DVD_OPERATION_INHIBITED)
        ShowUopMessage(QStringLiteral("Chapter"));
    return result;
}

// Needs an open DVD: the control is used without a test, as in the other Select methods.
void CMediaPlayer::SelectAudioStream(int stream)
{
    if (m_pDvdControl->SelectAudioStream(stream) == dvdc::VFW_E_DVD_OPERATION_INHIBITED)
        ShowUopMessage(QStringLiteral("Audio Stream"));
}

// Three refusals get their own message; other failures pass silently. Streams count from 0 but are
// shown from 1, so stream 0 is reported as #1.
void CMediaPlayer::SelectSubpictureStream(int stream)
{
    const HRESULT result = m_pDvdControl->SelectSubpictureStream(stream);
    if (result == dvdc::VFW_E_DVD_OPERATION_INHIBITED)
        ShowUopMessage(QStringLiteral("Subpicture Stream"));
    else if (result == dvdc::VFW_E_DVD_INVALIDDOMAIN)
        ShowMessage("Can't change the subpicture stream in this domain.");
    else if (result == dvdc::VFW_E_DVD_STREAM_DISABLED)
        ShowMessage("The selected stream (#%d) is currently disabled.", stream + 1);
}

void CMediaPlayer::SelectAngle(int angle)
{
    if (m_pDvdControl->SelectAngle(angle) == dvdc::VFW_E_DVD_OPERATION_INHIBITED)
        ShowUopMessage(QStringLiteral("Angle"));
}

void CMediaPlayer::SelectPresentation(int mode)
{
    const HRESULT result = m_pDvdControl->SelectVideoModePreference(mode);
    if (result == dvdc::VFW_E_DVD_OPERATION_INHIBITED)
        ShowUopMessage(QStringLiteral("Presentation Mode"));
    else if (result == dvdc::VFW_E_DVD_INVALIDDOMAIN)
        ShowMessage("Changing presentation mode is not allowed in this domain.");
}

void CMediaPlayer::SelectMenuLanguage(int index)
{
    // The id range of the menu is fixed while the list varies: with three languages only 0 to 2
    // pass.
    if (index < 0 || index >= m_menuLanguages.size())
        return;
    // The graph's navigator takes the new language while it plays: the disc
    // goes straight to its root menu in that language, without a stop.
    if (Succeeded(m_pDvdControl->SelectDefaultMenuLanguage(m_menuLanguages[index])))
        m_pDvdControl->ShowMenu(dvdc::DVD_MENU_Root);
}

// Moving over the picture selects the button under the pointer and a left press activates it;
// other messages are dropped.
void CMediaPlayer::ForwardMouse(int message, QPoint point)
{
    if (!m_pDvdControl || !m_pDvdGraph)
        return;
    // The buttons are located in picture coordinates, so the window has to convert the point
    // first; without a picture point there is nothing to hit.
    const std::optional<QPoint> picture = m_pDvdGraph->Window().PicturePoint(point);
    if (!picture)
        return;
    if (message == WM_MOUSEMOVE)
        m_pDvdControl->SelectAtPosition(*picture);
    else if (message == WM_LBUTTONDOWN)
        m_pDvdControl->ActivateAtPosition(*picture);
}
