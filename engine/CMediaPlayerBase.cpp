/*
 * Opens a file, plays it and closes it again, driving either a Flash control or the interfaces of
 * an attached media graph. Opening closes the current file, loads its successor's bookmarks,
 * classifies the path and starts a Flash movie; other kinds are only checked for readability. The
 * transport, layout and tick methods then branch on m_nKind and m_nState, so a change of medium
 * must keep both in step with the control or graph. The periodic tick reports the position and,
 * once a movie has ended, closes it and asks the playlist for the next item.
 */
#include "engine/CMediaPlayerBase.h"

#include "core/AppMessage.h"
#include "core/PlayerSettings.h"
#include "engine/BookmarkFilePath.h"
#include "engine/CaptionText.h"
#include "engine/CMediaClassifier.h"
#include "engine/ForwardStep.h"
#include "engine/IBookmarkList.h"
#include "engine/IPlayerWindow.h"
#include "platform/flash/FlashPlayer.h"
#include "platform/flash/swf/SwfMovie.h"
#include "platform/shell/Shell.h"

#include <QDebug>
#include <QFile>
#include <QWidget>

#include <cstdarg>
#include <cstdio>

using namespace graph;

// Settings and the switching flag are held by reference, so both must outlive the engine. The flag
// is shared with its owner: EndOfMedium writes straight into the caller's variable.
CMediaPlayerBase::CMediaPlayerBase(QWidget* view, flash::FlashPlayer* flash,
                                   const PlayerSettings& settings, int& switchingMedia)
    : m_pFlash(flash), m_pView(view), m_nKind(MEDIA_CLOSED), m_nState(PS_IDLE),
      m_settings(settings), m_switchingMedia(switchingMedia)
{
    if (m_pFlash)
        m_pFlash->hide();
}

// The graph is released by closing, which the main window does before deleting
// the engine; whatever is left goes with the owning pointer.
CMediaPlayerBase::~CMediaPlayerBase() = default;

bool CMediaPlayerBase::Open(const QString& path)
{
    // CloseFile refreshes the caption and the view itself, so the other branch does it only when
    // there was no file to close.
    if (!m_szFile.isEmpty()) {
        CloseFile();
    } else {
        UpdateCaption();
        Repaint();
    }
    // An empty path names no file: nothing becomes current.
    m_openFailure.clear();
    if (path.isEmpty())
        return false;
    // The path has to be current before the bookmarks are read, since their file name is derived
    // from it, and before LoadFile, whose failure is undone by CloseFile.
    m_szFile = path;
    m_nState = PS_STOPPED;
    if (m_pBookmarks)
        m_pBookmarks->LoadBookmarks(BookmarkFileToRead(m_settings.tempPath, m_szFile));
    // S_FALSE is not a failure, so a readable file of a kind that is not rendered stays open with
    // the state PS_STOPPED. CloseFile leaves m_openFailure alone, so the reason outlives the
    // cleanup.
    if (Failed(LoadFile(path))) {
        CloseFile();
        return false;
    }
    return true;
}

HRESULT CMediaPlayerBase::LoadFile(const QString& path)
{
    Repaint();
    if (path.isEmpty())
        return E_POINTER;
    // The kind is stored before anything can fail. CloseFile returns at once for MEDIA_CLOSED, so
    // a failed load could not be cleaned up if the kind were set only on success.
    m_nKind = CMediaClassifier().GetMediaKind(path);
    if (m_pView)
        m_pView->update();
    if (m_nKind == MEDIA_FLASH)
        return LoadFlashMovie(path) ? S_OK : E_FAIL;
    // Nothing renders the other kinds, but a file that is not there is no
    // more playable than a damaged movie.
    QFile file(path);
    // Opening is only a test of readability; nothing is read, and the QFile closes itself when it
    // goes out of scope.
    if (!file.open(QIODevice::ReadOnly)) {
        NoteOpenFailure(path, file.errorString(), false);
        return E_FAIL;
    }
    if (m_pMainWindow)
        m_pMainWindow->ResetToReady();
    return S_FALSE;
}

bool CMediaPlayerBase::LoadFlashMovie(const QString& path)
{
    // Without a control the load counts as done, but nothing plays: the state stays as Open left
    // it, PS_STOPPED.
    if (!m_pFlash)
        return true;
    m_pFlash->show();
    m_pFlash->SetScaleMode(0);
    // LoadFile has already set the kind to MEDIA_FLASH, so this gives the control the whole view.
    // It must come before width() and height() are read below, which would otherwise return an
    // older size.
    LayoutVideo();
    m_pFlash->SetMovie(path);
    // A movie the control could not read loads with no frame. Playing it would
    // end it at once, and a repeating playlist would open it again without end.
    if (m_pFlash->GetTotalFrames() == 0) {
        // The shared pointer keeps the parsed movie alive while its problem list is joined into
        // one reason.
        const std::shared_ptr<const flash::SwfMovie> movie = m_pFlash->movie();
        if (movie && !movie->problems.isEmpty())
            NoteOpenFailure(path, movie->problems.join(QLatin1String("; ")), true);
        else
            NoteOpenFailure(path, QStringLiteral("the movie has no frames"), false);
        return false;
    }
    m_nDisplayWidth = m_pFlash->width();
    m_nDisplayHeight = m_pFlash->height();
    if (m_pMainWindow)
        m_pMainWindow->SetPreferredVideoSize(m_nDisplayHeight, m_nDisplayWidth);
    m_pFlash->Play();
    m_pFlash->SetLoop(false);
    m_pFlash->SetMenu(false);
    // State and total have to be set before Tick: it reports a position only for a playing or
    // paused movie, and it would take a differing total for a newly loaded movie and set the seek
    // range again.
    m_nState = PS_PLAYING;
    m_nTotal = static_cast<int>(m_pFlash->GetTotalFrames());
    if (m_pMainWindow)
        m_pMainWindow->OnMediaOpened(m_nTotal);
    Tick();
    UpdateCaption();
    return true;
}

// Keeps the reason for OpenFailure and logs it only if that has not been done yet, so each failure
// appears once on standard error.
void CMediaPlayerBase::NoteOpenFailure(const QString& path, const QString& reason, bool written)
{
    m_openFailure = reason;
    if (!written)
        qWarning().noquote() << QStringLiteral("%1: %2").arg(path, reason);
}

void CMediaPlayerBase::SaveAndClearBookmarks()
{
    // Saving needs the file name and comes before the removal; the other way round an empty list
    // would be written over the bookmarks.
    if (m_szFile.isEmpty() || !m_pBookmarks)
        return;
    m_pBookmarks->SaveBookmarks(BookmarkFilePath());
    m_pBookmarks->RemoveAllBookmarks();
}

void CMediaPlayerBase::CloseFile()
{
    // The bookmarks are saved in the branches below while m_szFile still names the file; it is
    // cleared only afterwards. A second call finds MEDIA_CLOSED and returns, which makes closing
    // twice harmless.
    switch (m_nKind) {
    case MEDIA_CLOSED:
        return;
    case MEDIA_FLASH:
        SaveAndClearBookmarks();
        if (m_pFlash) {
            m_pFlash->SetMovie(QStringLiteral("http://"));
            m_pFlash->SetPlaying(false);
            m_pFlash->hide();
        }
        break;
    case MEDIA_AUDIO:
    case MEDIA_VIDEO:
        SaveAndClearBookmarks();
        if (m_pMediaControl)
            m_pMediaControl->Stop();
        break;
    default:
        break;
    }
    m_nState = PS_STOPPED;
    m_nKind = MEDIA_CLOSED;
    m_bFullScreen = 0;
    ReleaseGraph();
    m_szFile.clear();
    m_nState = PS_IDLE;
    if (m_pView)
        m_pView->update();
    // The path, kind and state are already reset here, so the caption is built for an engine with
    // nothing open.
    UpdateCaption();
    Repaint();
}

// Detaches the window and the event notification first, while the interfaces still exist, then
// drops the interface pointers and last the graph. The pointers are borrowed from the graph, so
// none may be used once it is gone. It also resets kind and state, so a caller that attaches a new
// graph must set them again.
void CMediaPlayerBase::ReleaseGraph()
{
    if (m_pVideoWindow) {
        m_pVideoWindow->put_Visible(false);
        m_pVideoWindow->put_Owner(nullptr);
    }
    if (m_pMediaEvent)
        m_pMediaEvent->SetNotifyWindow(nullptr, 0, 0);
    m_pMediaEvent = nullptr;
    m_pMediaSeeking = nullptr;
    m_pMediaControl = nullptr;
    m_pBasicAudio = nullptr;
    m_pBasicVideo = nullptr;
    m_pVideoWindow = nullptr;
    m_pFrameStep = nullptr;
    m_pGraph.reset();
    m_nKind = MEDIA_CLOSED;
    m_nState = PS_IDLE;
}

void CMediaPlayerBase::AttachGraph(std::unique_ptr<IGraphBuilder> graph)
{
    // The old graph goes first, which leaves all interface pointers null; if the new graph is null
    // they stay so, and the methods that test them do nothing.
    ReleaseGraph();
    m_pGraph = std::move(graph);
    if (!m_pGraph)
        return;
    m_pMediaControl = m_pGraph->MediaControl();
    m_pMediaEvent = m_pGraph->MediaEvent();
    m_pMediaSeeking = m_pGraph->MediaSeeking();
    m_pBasicAudio = m_pGraph->BasicAudio();
    m_pBasicVideo = m_pGraph->BasicVideo();
    m_pVideoWindow = m_pGraph->VideoWindow();
    m_pFrameStep = m_pGraph->FrameStep();
}

void CMediaPlayerBase::PlayFile()
{
    // The Flash control wins over a graph. Only the graph branch returns to normal speed, as
    // SetRate acts on the graph's seeking interface.
    if (m_nKind == MEDIA_FLASH && m_pFlash) {
        m_pFlash->Play();
        m_nState = PS_PLAYING;
    } else if (m_pMediaControl) {
        m_pMediaControl->Run();
        m_nState = PS_PLAYING;
        SetRate(1.0);
    }
    UpdateCaption();
}

void CMediaPlayerBase::TogglePause()
{
    // Pausing works as a switch between PS_PLAYING and PS_PAUSED; a stopped medium is left alone
    // and needs PlayFile or its DVD counterpart to start.
    if (m_nKind == MEDIA_FLASH && m_pFlash) {
        if (m_nState == PS_PAUSED) {
            m_pFlash->Play();
            m_nState = PS_PLAYING;
        } else if (m_nState != PS_STOPPED) {
            m_pFlash->StopPlay();
            m_nState = PS_PAUSED;
        }
        return;
    }
    if (!m_pMediaControl)
        return;
    if (m_nState == PS_PAUSED) {
        // The state follows the graph only when the call succeeded, so a refused command does not
        // leave the engine claiming a state the graph is not in.
        if (Succeeded(m_pMediaControl->Run()))
            m_nState = PS_PLAYING;
    } else if (m_nState != PS_STOPPED) {
        if (Succeeded(m_pMediaControl->Pause()))
            m_nState = PS_PAUSED;
    }
    UpdateCaption();
}

bool CMediaPlayerBase::FlashPlaying() const
{
    // The pointer test is part of the answer: the control is held by a QPointer, which turns null
    // if the widget is deleted. Callers may therefore use m_pFlash directly after a true result.
    return m_nKind == MEDIA_FLASH && m_nState == PS_PLAYING && m_pFlash;
}

bool CMediaPlayerBase::GoToFlashFrame(long frame)
{
    if (!FlashPlaying())
        return false;
    m_pFlash->GotoFrame(frame);
    m_pFlash->Play();
    return true;
}

long CMediaPlayerBase::CurrentFlashFrame() const
{
    return FlashPlaying() ? m_pFlash->CurrentFrame() : 0;
}

long CMediaPlayerBase::ShownFlashFrame() const
{
    // Unlike CurrentFlashFrame, this also counts a paused movie, so 0 from that method can mean a
    // pause while this one still gives the frame on show.
    const bool open = m_nKind == MEDIA_FLASH && (m_nState == PS_PLAYING || m_nState == PS_PAUSED);
    return open && m_pFlash ? m_pFlash->CurrentFrame() : 0;
}

int CMediaPlayerBase::FlashFastForward()
{
    if (!FlashPlaying())
        return 1;
    // The target is computed from the current frame, the movie's total and the forward settings;
    // FlashPlaying has just held, so the jump's own check passes too.
    GoToFlashFrame(forward_step::FastForwardTarget(m_pFlash->CurrentFrame(), m_nTotal,
                                                   m_settings));
    return 0;
}

int CMediaPlayerBase::FlashRewind()
{
    if (!FlashPlaying())
        return 1;
    GoToFlashFrame(forward_step::RewindTarget(m_pFlash->CurrentFrame(), m_nTotal,
                                              m_settings));
    return 0;
}

bool CMediaPlayerBase::FlashWaitsForThePerson() const
{
    // Uses the control without testing it, so the caller must have done that, as Tick does.
    return !m_pFlash->HasPlayedToItsEnd();
}

void CMediaPlayerBase::Tick()
{
    // A movie that loads another into level 0 is that movie from then on: the seek range follows.
    if (m_nKind == MEDIA_FLASH && m_pFlash && m_pFlash->GetTotalFrames() > 0 && m_pFlash->GetTotalFrames() != m_nTotal) {
        m_nTotal = static_cast<int>(m_pFlash->GetTotalFrames());
        if (m_pMainWindow)
            m_pMainWindow->SetSeekRange(m_nTotal);
    }
    if (m_nKind == MEDIA_FLASH && m_nState == PS_PLAYING && m_pFlash) {
        // The order matters for what counts as an end: a movie is finished only if it is not
        // playing, its ready state is above 3 and it played to its end by itself. In every other
        // case it stays open and its position is reported.
        if (m_pFlash->IsPlaying() || m_pFlash->GetReadyState() <= 3 || FlashWaitsForThePerson()) {
            if (m_pMainWindow)
                m_pMainWindow->OnPositionChanged(static_cast<int>(m_pFlash->CurrentFrame()));
        } else {
            // This closes the movie, so nothing after it may rely on the state tested above; the
            // branch returns right away.
            EndOfMedium();
        }
        return;
    }
    // A paused movie keeps reporting where it stands, so the status shows "Pause".
    if (m_nKind == MEDIA_FLASH && m_nState == PS_PAUSED && m_pFlash) {
        if (m_pMainWindow)
            m_pMainWindow->OnPositionChanged(static_cast<int>(m_pFlash->CurrentFrame()));
        return;
    }
    if (!m_pMediaSeeking)
        return;
    qint64 position = 0;
    if (m_pMediaSeeking->GetCurrentPosition(position) != S_OK)
        return;
    // The graph's position is scaled to whole seconds, rounded down: with 10000000 units per
    // second, 25000000 becomes 2.5 and is reported as 2. Flash movies report frames instead, so
    // the meaning of the number depends on the kind.
    if (m_pMainWindow)
        m_pMainWindow->OnPositionChanged(
            static_cast<int>(static_cast<double>(position) / m_dTimeUnitsPerSecond));
}

void CMediaPlayerBase::EndOfMedium()
{
    // Closing comes first, so the bookmarks are saved and the engine is idle before the playlist
    // can react to the flag or the message.
    CloseFile();
    m_switchingMedia = 1;
    // Queued rather than sent: the playlist answers with the next play request, and
    // a run of media that end at once (damaged files in a repeating playlist) must
    // not nest one request inside the other without bound.
    PostAppMessage(m_navigateTarget, WM_PLAYLIST_NAVIGATE, 2, 0);
}

// m_dRate, which the caption shows, changes only when the graph accepts the rate. Without a
// seeking interface the call returns 0 and leaves m_dRate as it was.
HRESULT CMediaPlayerBase::SetRate(double rate)
{
    if (!m_pMediaSeeking)
        return 0;
    const HRESULT result = m_pMediaSeeking->SetRate(rate);
    if (Succeeded(result)) {
        m_dRate = rate;
        UpdateCaption();
    }
    return result;
}

HRESULT CMediaPlayerBase::ChangeRate(double delta)
{
    if (!m_pMediaSeeking || delta == 0.0)
        return 0;
    // The step is added to the rate the graph reports, not to the cached one: a reported 1.0 and a
    // delta of 0.5 give 1.5.
    double current = 1.0;
    const HRESULT read = m_pMediaSeeking->GetRate(current);
    if (read != S_OK)
        return read;
    return SetRate(current + delta);
}

long CMediaPlayerBase::SetVolume(long volume)
{
    // The requested volume is remembered even while muted, when the graph gets -10000,
    // DirectShow's silence. Without an audio interface nothing is remembered.
    if (m_pGraph && m_pBasicAudio) {
        m_lVolume = volume;
        m_pBasicAudio->put_Volume(m_bMuted ? -10000 : volume);
    }
    return 0;
}

long CMediaPlayerBase::SetBalance(long balance)
{
    if (m_pGraph && m_pBasicAudio)
        m_pBasicAudio->put_Balance(balance);
    return 0;
}

HRESULT CMediaPlayerBase::ToggleFullScreen()
{
    if (m_nKind == MEDIA_FLASH) {
        if (m_pMainWindow)
            m_pMainWindow->ShowMaximizedOrRestored(!m_bFullScreen);
        m_bFullScreen = !m_bFullScreen;
        return 0;
    }
    if (m_nKind == MEDIA_AUDIO || !m_pVideoWindow)
        return 0;

    // Shared between calls: entering full screen stores the previous message drain here and
    // leaving puts it back. As a QPointer it turns null if that widget has been deleted in
    // between.
    static QPointer<QWidget> savedMessageDrain;
    bool fullScreen = false;
    HRESULT result = m_pVideoWindow->get_FullScreenMode(fullScreen);
    if (Failed(result)) {
        ShowMessage("Play Error.");
        return result;
    }
    if (!fullScreen) {
        QWidget* drain = nullptr;
        if (Failed(result = m_pVideoWindow->get_MessageDrain(drain)))
            ShowMessage("Play Error.");
        savedMessageDrain = drain;
        if (Failed(result = m_pVideoWindow->put_MessageDrain(m_pView)))
            ShowMessage("Play Error.");
        // Only a failed mode switch ends the attempt. Trouble with the message drain is shown to
        // the user but does not stop it, and its code is overwritten here.
        if (Failed(result = m_pVideoWindow->put_FullScreenMode(true))) {
            ShowMessage("Play Error.");
            return result;
        }
        m_bFullScreen = 1;
    } else {
        if (Failed(result = m_pVideoWindow->put_FullScreenMode(false))) {
            ShowMessage("Play Error.");
            return result;
        }
        if (Failed(result = m_pVideoWindow->put_MessageDrain(savedMessageDrain)))
            ShowMessage("Play Error.");
        if (Failed(result = m_pVideoWindow->SetWindowForeground(true)))
            ShowMessage("Play Error.");
        if (m_pView) {
            m_pView->update();
            m_pView->activateWindow();
        }
        m_bFullScreen = 0;
    }
    m_pVideoWindow->HideCursor(false);
    return result;
}

// Places the picture without scaling it. The Flash control fills the view for a movie and shrinks
// to nothing for other kinds; a graph's window keeps its size and is centred.
void CMediaPlayerBase::LayoutVideo()
{
    if (m_pFlash) {
        if (m_nKind == MEDIA_FLASH && m_pView)
            m_pFlash->setGeometry(m_pView->rect());
        else
            m_pFlash->setGeometry(0, 0, 0, 0);
    }
    if (m_nKind == MEDIA_AUDIO || !m_pVideoWindow || !m_pView)
        return;
    long width = 0;
    long height = 0;
    if (Failed(m_pVideoWindow->get_Width(width)) || Failed(m_pVideoWindow->get_Height(height)))
        return;
    const QRect client = m_pView->rect();
    // A 640x480 window in an 800x600 view lands at (80, 60). A window larger than the view gets a
    // negative offset and is cropped evenly on both sides.
    m_pVideoWindow->SetWindowPosition((client.width() - width) / 2, (client.height() - height) / 2,
                                      width, height);
}

void CMediaPlayerBase::FitVideoWindow()
{
    if (m_nKind == MEDIA_FLASH) {
        LayoutVideo();
        return;
    }
    // Without a recorded display size there is nothing to scale from.
    if (!m_pVideoWindow || m_nKind == MEDIA_AUDIO || !m_pView || m_nDisplayWidth <= 0
        || m_nDisplayHeight <= 0)
        return;
    const QRect client = m_pView->rect();
    // The smaller ratio keeps the whole picture visible with its proportions: 640x480 in a
    // 1000x600 view gives min(1.5625, 1.25) = 1.25, so 800x600 placed at (100, 0).
    const double scale = std::min(static_cast<double>(client.width()) / m_nDisplayWidth,
                                  static_cast<double>(client.height()) / m_nDisplayHeight);
    const long width = static_cast<long>(m_nDisplayWidth * scale);
    const long height = static_cast<long>(m_nDisplayHeight * scale);
    m_pVideoWindow->SetWindowPosition((client.width() - width) / 2,
                                      (client.height() - height) / 2, width, height);
}

int CMediaPlayerBase::ZoomIn()
{
    m_dScale = 0.1;
    if (m_pFlash)
        m_pFlash->SetScale(QStringLiteral("%150"));
    return 1;
}

int CMediaPlayerBase::ZoomOut()
{
    if (m_pFlash)
        m_pFlash->SetAllowFullScreen(QStringLiteral("true"));
    return 1;
}

int CMediaPlayerBase::NormalSize()
{
    // For the control, Zoom(0) is the normal view; any other value zooms.
    if (FlashPlaying())
        m_pFlash->Zoom(0);
    return 0;
}

void CMediaPlayerBase::UpdateCaption()
{
    caption::FileCaptionState state;
    state.path = m_szFile;
    state.kind = m_nKind;
    state.muted = m_bMuted != 0;
    state.paused = m_nState == PS_PAUSED;
    state.rate = m_dRate;
    state.scale = m_dScale;
    SendCaption(caption::FileCaption(state));
}

void CMediaPlayerBase::SendCaption(const QString& text)
{
    SendAppMessage(m_pView, WM_SET_CAPTION, 0, 0, text);
}

QString CMediaPlayerBase::BookmarkFilePath() const
{
    return BookmarkFilePathFor(m_settings.tempPath, m_szFile);
}

void CMediaPlayerBase::Repaint()
{
    if (m_pView)
        m_pView->update();
}

void CMediaPlayerBase::ShowMessage(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts the text to 1023 bytes plus the terminator, so longer messages lose their
    // end. The bytes are then read as UTF-8.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    QWidget* owner = m_pMainWindow ? m_pMainWindow->MessageOwner() : nullptr;
    shell::MessageBox(owner, QString::fromUtf8(text));
}
