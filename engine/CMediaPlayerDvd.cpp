// The DVD layer of the media player: opening and closing a disc, transport,
// the graph's DVD events and the forbidden-operation report.

#include "engine/CMediaPlayer.h"

#include "core/AppMessage.h"
#include "core/PlayerSettings.h"
#include "engine/CaptionText.h"
#include "engine/CMediaClassifier.h"
#include "engine/IPlayerWindow.h"
#include "engine/dvd/DvdGraphAdapter.h"
#include "engine/dvd/DvdMenus.h"
#include "engine/dvd/DvdMessages.h"
#include "engine/dvd/DvdVideoWindow.h"
#include "platform/dvd/DvdGraph.h"
#include "platform/dvd/DvdSource.h"
#include "platform/shell/Shell.h"
#include "res/DvdCommandIds.h"

#include <QDebug>
#include <QMenu>
#include <QWidget>

using namespace graph;
namespace dvdc = dvd;

namespace {

constexpr char kDecoderMissing[] =
    "The DVD sample could not locate a DVD decoder on your system.\r\n\r\n"
    "You must install a third-party DirectShow-compatible MPEG-2 decoder,\r\n"
    "either software or hardware-based. Microsoft does not supply an MPEG2\r\n"
    "decoder with DirectShow or as an operating system component.\r\n\r\n"
    "Please contact your DVD or PC manufacturer for a DVD decoder.\r\n\r\n"
    "This sample will now exit.";

}  // namespace

// --- Opening and closing ----------------------------------------------------

HRESULT CMediaPlayer::PlayDvd(const QString& source)
{
    // The length is unknown until a title starts; ShowTitleLength then sets the range and enables
    // the slider.
    if (m_pMainWindow) {
        m_pMainWindow->SetSeekRange(0);
        m_pMainWindow->EnableSeekSlider(false);
    }
    // The menus must exist before the graph runs, because the event handlers fill them and skip
    // that work when there are none. The callback holds this object, and CloseDvd destroys the
    // menus.
    m_dvdMenus = std::make_unique<DvdMenus>([this](const QString& text) { ShowDvdMessage(text); });
    UpdateDvdCaption();
    Repaint();
    // Set directly, since SetRate leaves m_dRate unchanged while there is no seeking interface.
    m_dRate = 1.0;
    m_nState = PS_STOPPED;
    const HRESULT result = BuildDvdGraph(source);
    // Covers every failure of the build, including a graph that was attached but would not run, so
    // callers never get a half-open disc.
    if (Failed(result))
        CloseDvd();
    return result;
}

// Builds and renders the graph on its own first and hands it to the base only when rendering
// worked; after that come options, sound, window and start. An empty source means the first
// optical drive.
HRESULT CMediaPlayer::BuildDvdGraph(const QString& source)
{
    Repaint();
    m_nKind = MEDIA_DVD;
    m_nDomain = dvdc::DVD_DOMAIN_FirstPlay;
    auto adapter = std::make_unique<DvdGraphAdapter>();
    // The plain pointer stays valid after the adapter is moved into the base, since only the
    // ownership changes hands.
    DvdGraphAdapter* graph = adapter.get();
    const QString disc = source.isEmpty() ? dvdc::DvdSource::firstOpticalDrive() : source;
    // RenderDvd works through m_pDvdControl, so the members point to the new graph just for this
    // call. They are cleared afterwards because on failure the adapter is destroyed on return, and
    // because AttachGraph first releases any older graph.
    const HRESULT rendered = [&] {
        m_pDvdGraph = graph;
        m_pDvdControl = &graph->Dvd();
        return RenderDvd(disc);
    }();
    m_pDvdGraph = nullptr;
    m_pDvdControl = nullptr;
    if (Failed(rendered))
        return rendered;

    // The base takes the graph and queries its interfaces; the kind it resets stays a DVD.
    AttachGraph(std::move(adapter));
    m_nKind = MEDIA_DVD;
    m_nState = PS_STOPPED;
    m_pDvdGraph = graph;
    m_pDvdControl = &graph->Dvd();
    // Recorded only once the disc has rendered; RefreshDvdMenus may later replace it with the
    // directory the disc reports.
    m_strDvdDrive = disc;
    ApplyDvdOptions();

    // Position 10 is the centre: 10 gives 0, 7 gives -3000 and 12 gives 2000.
    SetBalance((m_settings.balancePos - 10) * 1000);
    // The DVD's sound goes through the master output, which the volume slider
    // moves: the graph plays at full volume and the slider does the rest.
    SetVolume(0);
    // Notification, drain and owner are set before Run, so the view is already in place for the
    // events and the picture that starting brings.
    m_pMediaEvent->SetNotifyWindow(m_pView, WM_GRAPHNOTIFY, 0);
    m_pVideoWindow->put_MessageDrain(m_pView);
    m_pVideoWindow->put_Owner(m_pView);
    FitDvdVideo();
    Repaint();
    SetRate(1.0);
    m_bFullScreen = 0;
    UpdateDvdCaption();
    const HRESULT run = m_pMediaControl->Run();
    // The state is still PS_STOPPED here; PS_PLAYING is set only after a successful start. PlayDvd
    // closes the disc when it gets this result.
    if (Failed(run)) {
        ShowMessage("Play Error.");
        return run;
    }
    m_nState = PS_PLAYING;
    return run;
}

HRESULT CMediaPlayer::RenderDvd(const QString& source)
{
    dvdc::AM_DVD_RENDERSTATUS status;
    const HRESULT result = m_pDvdControl->RenderDvdVideoVolume(source, &status);
    // Tested ahead of the general failure below, which would show only an error number instead of
    // the advice about a decoder.
    if (result == dvdc::VFW_E_DVD_DECNOTENOUGH) {
        shell::MessageBox(nullptr, QString::fromLatin1(kDecoderMissing),
                          QStringLiteral("Can't initialize PlayDVD sample!"));
        return E_FAIL;
    }
    // S_FALSE means only part of the disc could be rendered. As an HRESULT it counts as success,
    // so it is turned into E_FAIL here; otherwise BuildDvdGraph would go on with an incomplete
    // graph.
    if (result == S_FALSE) {
        QString text = dvd_messages::RenderStatusText(status);
        if (text.isEmpty())
            text = QStringLiteral("An unknown error has occurred!");
        shell::MessageBox(nullptr, text, QStringLiteral("Partial DVD render failure!"));
        return E_FAIL;
    }
    if (Failed(result)) {
        shell::MessageBox(nullptr,
                          QStringLiteral("The DVD could not be opened (error 0x%1).")
                              .arg(quint32(result), 8, 16, QLatin1Char('0')),
                          QStringLiteral("RenderDVD Failed!"));
    }
    return result;
}

// The first option that fails ends the options silently; the build goes on.
void CMediaPlayer::ApplyDvdOptions()
{
    // With this off, a stop keeps the place on the disc; StopDvd turns it on for a moment when it
    // wants a real return to the start.
    if (Failed(m_pDvdControl->SetOption(dvdc::DVD_ResetOnStop, false)))
        return;
    if (Failed(m_pDvdControl->SetOption(dvdc::DVD_NotifyParentalLevelChange, false)))
        return;
    m_pDvdControl->SetOption(dvdc::DVD_HMSF_TimeCodeEvents, true);
}

void CMediaPlayer::CloseDvd()
{
    if (m_pMediaControl)
        m_pMediaControl->Stop();
    // Must run before ReleaseGraph: once the seeking interface is gone SetRate does nothing, and
    // the caption would keep the old speed.
    SetRate(1.0);
    m_nState = PS_STOPPED;
    m_bFullScreen = 0;
    m_bClosedCaptions = 0;
    m_bSubpictureShown = 0;
    // Both pointers lead into the adapter that ReleaseGraph destroys, so they are cleared first.
    m_pDvdGraph = nullptr;
    m_pDvdControl = nullptr;
    ReleaseGraph();
    m_menuLanguages.clear();
    m_nTitle = 0;
    m_nChapter = 0;
    m_nTitleCount = 0;
    m_nChapterCount = 0;
    m_nTotal = 0;
    m_Time = {};
    m_nDomain = dvdc::DVD_DOMAIN_FirstPlay;
    m_strDvdDrive.clear();
    m_nState = PS_IDLE;
    Repaint();
    // With the disc gone the caption is the bare product name, as after a file.
    UpdateCaption();
    m_dvdMenus.reset();
    if (m_pMainWindow)
        m_pMainWindow->ResetAfterStop();
}

// --- Transport ----------------------------------------------------------------

void CMediaPlayer::RunDvd()
{
    if (!m_pMediaControl)
        return;
    // A still picture is released only when playback resumes from pause or stop, and the flag is
    // cleared only if the disc accepted StillOff.
    if (m_nState == PS_PAUSED || m_nState == PS_STOPPED) {
        if (Succeeded(m_pMediaControl->Run()))
            m_nState = PS_PLAYING;
        if (m_bStillOn == 1 && m_pDvdControl && Succeeded(m_pDvdControl->StillOff()))
            m_bStillOn = 0;
    }
    // Also done when the disc is already playing, so the play command ends a fast or slow run.
    if (m_pDvdControl)
        m_pDvdControl->PlayForwards(1.0);
    UpdateDvdCaption();
}

void CMediaPlayer::StopDvd()
{
    if (!m_pMediaControl || !m_pMediaSeeking)
        return;
    if (m_nState == PS_PLAYING) {
        // Resetting is switched on only around this Stop, so the next run begins anew, and then
        // off again so that other stops keep their place.
        m_pDvdControl->SetOption(dvdc::DVD_ResetOnStop, true);
        m_pMediaControl->Stop();
        m_pDvdControl->SetOption(dvdc::DVD_ResetOnStop, false);
        m_nState = PS_STOPPED;
    }
    SetRate(1.0);
    UpdateDvdCaption();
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

void CMediaPlayer::FitDvdVideo()
{
    // The picture's own display size: 4:3 or 16:9 at the disc's lines.
    long width = 720;
    // These NTSC values are the fallback if the size cannot be queried.
    long height = 480;
    long aspectX = 4;
    long aspectY = 3;
    if (m_pDvdControl)
        m_pDvdControl->GetNativeVideoSize(width, height, aspectX, aspectY);
    m_nDisplayHeight = int(height);
    // DVD pixels are not square, so the width comes from the height and the aspect ratio: 480
    // lines give 640 at 4:3 and 853 at 16:9. Multiplying first matters in whole numbers, as 16 / 9
    // alone would be 1.
    m_nDisplayWidth = int(height * aspectX / aspectY);
    FitVideoWindow();
}

// --- Events -------------------------------------------------------------------

long CMediaPlayer::HandleDvdEvents()
{
    if (!m_pMediaEvent)
        return 0;
    long code = 0;
    qintptr param1 = 0;
    qintptr param2 = 0;
    HRESULT freed = 0;
    // Empties the queue without waiting, as the timeout is 0. The pointer is tested on each round
    // because handling an event can release the graph. The result is that of the last
    // FreeEventParams, or 0 if there was no event.
    while (m_pMediaEvent && Succeeded(m_pMediaEvent->GetEvent(code, param1, param2, 0))) {
        // Handled here and not in HandleDvdEvent because closing destroys the event interface: the
        // parameters have to be freed first, and the loop must not go on. The message comes last,
        // when the disc is already closed.
        if (code == dvdc::EC_DVD_DISC_EJECTED) {
            freed = m_pMediaEvent->FreeEventParams(code, param1, param2);
            StopDvd();
            CloseDvd();
            ShowMessage("The DVD was ejected from the drive.");
            return freed;
        }
        HandleDvdEvent(code, param1, param2);
        // The event may have closed the disc.
        if (m_pMediaEvent)
            freed = m_pMediaEvent->FreeEventParams(code, param1, param2);
    }
    return freed;
}

void CMediaPlayer::HandleDvdEvent(long code, qintptr param1, qintptr)
{
    switch (code) {
    case dvdc::EC_DVD_DOMAIN_CHANGE:
        // The first-play domain marks a newly started disc, so all menus are filled then; entering
        // a title only updates the presentation.
        if (param1 == dvdc::DVD_DOMAIN_FirstPlay)
            RefreshDvdMenus();
        else if (param1 == dvdc::DVD_DOMAIN_Title && m_dvdMenus && m_pDvdControl)
            m_dvdMenus->UpdatePresentation(*m_pDvdControl);
        m_nDomain = int(param1);
        SetRate(1.0);
        break;
    case dvdc::EC_DVD_TITLE_CHANGE:
        OnDvdTitleChange(static_cast<unsigned long>(param1));
        break;
    case dvdc::EC_DVD_CHAPTER_START:
        OnDvdChapterStart(static_cast<unsigned long>(param1));
        break;
    case dvdc::EC_DVD_AUDIO_STREAM_CHANGE:
        if (m_dvdMenus)
            m_dvdMenus->CheckAudio(*m_pDvdControl);
        break;
    case dvdc::EC_DVD_SUBPICTURE_STREAM_CHANGE:
        if (m_dvdMenus)
            m_bSubpictureShown = m_dvdMenus->CheckSubpicture(*m_pDvdControl);
        break;
    case dvdc::EC_DVD_ANGLE_CHANGE:
        if (m_dvdMenus)
            m_dvdMenus->CheckAngle(*m_pDvdControl);
        break;
    case dvdc::EC_DVD_VALID_UOPS_CHANGE:
        // Keeps the operations the disc currently forbids, as last announced; ShowUopMessage
        // compares them with the disc's own answer.
        m_ulUops = static_cast<unsigned long>(param1);
        break;
    case dvdc::EC_DVD_STILL_ON:
        SetRate(1.0);
        if (param1 == 1)
            m_bStillOn = 1;
        break;
    case dvdc::EC_DVD_STILL_OFF:
        SetRate(1.0);
        m_bStillOn = 0;
        break;
    case dvdc::EC_DVD_ERROR: {
        const QString text = dvd_messages::ErrorText(long(param1));
        // Codes without a text are ignored, so they neither show a box nor stop playback.
        if (!text.isEmpty()) {
            ShowDvdBox(text, QStringLiteral("Error"));
            // Stops playback but leaves the disc open, unlike an eject.
            StopDvd();
        }
        break;
    }
    case dvdc::EC_DVD_WARNING: {
        const QString text = dvd_messages::WarningText(long(param1));
        if (!text.isEmpty())
            ShowDvdBox(text, QStringLiteral("Warning"));
        break;
    }
    case dvdc::EC_DVD_NO_FP_PGC:
        SetRate(1.0);
        // A disc without a first-play program would start nothing, so title 1 is requested. The
        // command is posted, so it runs after this event has been dealt with.
        PostAppMessage(m_pView, WM_COMMAND, ids::ID_DVD_PLAY_TITLE_1, 0);
        break;
    case dvdc::EC_DVD_PLAYBACK_STOPPED:
        SetRate(1.0);
        break;
    case dvdc::EC_DVD_ANGLES_AVAILABLE:
        if (m_dvdMenus) {
            // The list is refilled before the current angle is checked, since the check mark needs
            // an entry to go to.
            m_dvdMenus->FillAngles(*m_pDvdControl);
            m_dvdMenus->CheckAngle(*m_pDvdControl);
            m_dvdMenus->EnableAngles(param1 != 0);
        }
        break;
    case dvdc::EC_DVD_CURRENT_HMSF_TIME: {
        // The whole time code arrives packed in the 32 bits of one parameter and is split into
        // hours, minutes, seconds and frames for the caption.
        const auto time = dvdc::DVD_HMSF_TIMECODE::unpacked(quint32(param1));
        m_Time = {time.bHours, time.bMinutes, time.bSeconds, time.bFrames};
        if (param1 == 0)
            SetRate(1.0);
        UpdateDvdCaption();
        break;
    }
    default:
        break;
    }
}

// Fills all menus from the disc and takes over what they report. The title count matters beyond
// the menus: while it is 0, the title and chapter handlers leave their menus alone.
void CMediaPlayer::RefreshDvdMenus()
{
    if (!m_dvdMenus || !m_pDvdControl)
        return;
    m_dvdMenus->FillAudio(*m_pDvdControl);
    m_dvdMenus->FillAngles(*m_pDvdControl);
    m_dvdMenus->CheckAngle(*m_pDvdControl);
    m_bSubpictureShown = m_dvdMenus->FillSubpictures(*m_pDvdControl);
    // Brings the disc's subtitle display in line with the state the menu has just determined.
    m_pDvdControl->SetSubpictureState(m_bSubpictureShown != 0);
    m_nTitleCount = static_cast<unsigned long>(m_dvdMenus->FillTitles(*m_pDvdControl));
    m_dvdMenus->UpdatePresentation(*m_pDvdControl);
    m_menuLanguages = m_dvdMenus->FillLanguages(*m_pDvdControl);
    QString directory;
    if (Succeeded(m_pDvdControl->GetDVDDirectory(directory)) && !directory.isEmpty())
        m_strDvdDrive = directory;
}

void CMediaPlayer::OnDvdTitleChange(unsigned long title)
{
    m_nTitle = title;
    SetRate(1.0);
    // The chapters listed belong to the previous title, so they are cleared; the next chapter
    // event fills the list for the new one.
    if (m_dvdMenus && m_nTitleCount != 0) {
        m_dvdMenus->CheckTitle(int(title));
        m_dvdMenus->ClearChapters();
    }
    if (m_dvdMenus)
        m_dvdMenus->FillAudio(*m_pDvdControl);
    // However the title was started (its menu button, the title menu, the
    // disc's own chain), the seek slider runs over it.
    ShowTitleLength(int(title));
    // Titles on one disc may differ in aspect ratio, so the picture is fitted again.
    FitDvdVideo();
    UpdateDvdCaption();
}

void CMediaPlayer::OnDvdChapterStart(unsigned long chapter)
{
    m_nChapter = chapter;
    if (!m_dvdMenus || m_nTitleCount == 0)
        return;
    // Relies on m_nTitle from the preceding title event. A negative result means the chapters
    // could not be listed, and the old count is kept.
    const int chapters = m_dvdMenus->FillChapters(*m_pDvdControl, int(m_nTitle));
    if (chapters >= 0)
        m_nChapterCount = static_cast<unsigned long>(chapters);
    m_dvdMenus->CheckChapter(int(chapter));
}

void CMediaPlayer::ShowTitleLength(int title)
{
    const dvdc::DvdDiscInfo* disc = m_pDvdControl ? m_pDvdControl->disc() : nullptr;
    // Titles count from 1 but the list from 0. The length is cut to whole seconds, the unit Tick
    // reports for a graph: 5400500 ms gives 5400. An unknown title or no disc gives 0, which
    // disables the slider.
    m_nTotal = disc && title >= 1 && title <= disc->titles.size()
        ? int(disc->titles[title - 1].durationMs / 1000) : 0;
    if (m_pMainWindow) {
        m_pMainWindow->SetSeekRange(m_nTotal);
        m_pMainWindow->EnableSeekSlider(m_nTotal > 0);
    }
}

// --- Messages -----------------------------------------------------------------

void CMediaPlayer::ShowDvdBox(const QString& text, const QString& caption)
{
    shell::MessageBox(m_pView, text, caption, shell::MB_OK, shell::MB_ICONINFORMATION);
}

void CMediaPlayer::ShowDvdMessage(const QString& text)
{
    // The text goes in as an argument, not as the format, so a percent sign in it is shown as it
    // is.
    ShowMessage("%s", text.toUtf8().constData());
}

void CMediaPlayer::ShowUopMessage(const QString& what)
{
    if (!m_pDvdControl)
        return;
    // Asks the disc for its current restrictions to check them against the last event. A mismatch
    // is reported in a box of its own, and the explanation that follows still uses the event's
    // value.
    quint32 disc = 0;
    const HRESULT result = m_pDvdControl->GetCurrentUOPS(disc);
    if (Failed(result)) {
        ShowMessage("Failed to read disc UOPS!  hr=0x%x", unsigned(result));
        return;
    }
    if (disc != m_ulUops)
        ShowMessage("Disc UOPS don't match event-provided UOPS!\nEvent UOPS: 0x%lx\nDisc  UOPS: 0x%x",
                    m_ulUops, unsigned(disc));
    shell::MessageBox(m_pView, dvd_messages::UopText(what, quint32(m_ulUops)),
                      QStringLiteral("Requested action prevented by DVD"));
}
