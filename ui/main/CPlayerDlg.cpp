/*
 * Builds the main player window and keeps its display in step with the media player and the
 * windows docked to it. The constructor runs OnInitDialog, which makes the controls, the views and
 * the player and puts the player into the shared slot; playlist, volume, menu bar and handlers are
 * attached later. Buttons, keys and command messages go to OnCommand by id, while OnMediaOpened,
 * OnPositionChanged and the reset methods bring player changes to the sliders and status panel.
 * The client area's events pass through eventFilter, which drives layout and magnet dragging. The
 * ways of ending the window meet in DestroyWindow, whose work runs once.
 */
#include "ui/main/CPlayerDlg.h"

#include "audio/CMasterVolume.h"
#include "core/AppMessage.h"
#include "engine/CMediaPlayer.h"
#include "engine/ForwardStep.h"
#include "engine/MediaPlayerSlot.h"
#include "res/ButtonFont.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/CVideoView.h"
#include "ui/main/KeyboardTable.h"
#include "ui/main/RidoraStatus.h"
#include "ui/widgets/CWindowMagnet.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// LayoutControls places neighbouring buttons 35 pixels apart, so this width leaves a 2 pixel gap
// between them; a wider button would overlap the next one unless those positions change too.
constexpr QSize kButtonSize(33, 26);

// The buttons of the transport row, which all show their texts.
constexpr std::array<int, 9> kTransportButtons = {
    ids::IDC_PLAY, ids::IDC_PAUSE, ids::IDC_REWIND, ids::IDC_FAST_FORWARD, ids::IDC_STOP,
    ids::IDC_PREVIOUS, ids::IDC_NEXT, ids::IDC_PLAYLIST, ids::IDC_SETTINGS,
};
// Lower bounds that SetPreferredVideoSize puts under a medium's own size, so a small clip does not
// shrink the window below what its controls need.
constexpr int kMinimumVideoWidth = 565;
constexpr int kMinimumVideoHeight = 272;

// The described controls and their tool-tip texts, in the order they are made.
constexpr std::array<std::pair<int, const char*>, 14> kToolTips = {{
    {ids::IDC_PREVIOUS, "Previous  media"},
    {ids::IDC_PLAY, "Play/Pause"},
    {ids::IDC_STOP, "Stop"},
    {ids::IDC_NEXT, "Next media"},
    {ids::IDC_CAPTURE, "Capture video to bitmap"},
    {ids::IDC_PLAYLIST, "Show/Hide playlist"},
    {ids::IDC_SETTINGS, "Settings"},
    {ids::IDC_MUTE, "Mute/Unmute"},
    {ids::IDC_VOLUME_SLIDER, "Volume"},
    {ids::IDC_SEEK_SLIDER, "Play slider"},
    {ids::IDC_REWIND, "rewind"},
    {ids::IDC_FAST_FORWARD, "fastfward"},
    {ids::IDC_SLOWER, "Slow Action"},
    {ids::IDC_FASTER, "Fast Action"},
}};

// The mute icon: a static picture that reports clicks.
class ClickableIcon : public QLabel {
public:
    // `onClick` must not delete the icon, because the release handler still calls its base class
    // afterwards.
    ClickableIcon(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), m_onClick(std::move(onClick))
    {
    }

protected:
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position is tested too: a press on the 20 x 20 icon released at (25, 5) does not count
    // as a click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

constexpr QSize kMuteIconSize(20, 20);

QPixmap IconPixmap(int id)
{
    return res::LoadIcon(id).pixmap(kMuteIconSize);
}

}  // namespace

// `settings`, `player`, `switchingMedia` and `magnet` are kept as references and must outlive the
// window; the destructor may still use the player slot while shutting down.
CPlayerDlg::CPlayerDlg(const PlayerSettings& settings, SettingsSaver saveSettings,
                       MediaPlayerSlot& player, int& switchingMedia, CWindowMagnet& magnet,
                       QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_saveSettings(std::move(saveSettings)),
      m_player(player),
      m_switchingMedia(switchingMedia),
      m_magnet(magnet)
{
    OnInitDialog();
}

// Covers a window that is destroyed without having been closed; after a normal close DestroyWindow
// returns at once.
CPlayerDlg::~CPlayerDlg()
{
    DestroyWindow();
}

// --- Initialisation -------------------------------------------------------

void CPlayerDlg::OnInitDialog()
{
    setObjectName(QStringLiteral("103"));
    setWindowTitle(QStringLiteral("Korvane"));
    // Replaces the dialog's default flags so that the window gets minimise and maximise buttons
    // like a main window. Set before the first show, since changing the flags of a visible window
    // hides it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(res::LoadIcon(res::IDI_MAIN));
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Parent of the controls and both views, so their coordinates exclude the menu bar. Its events
    // come to eventFilter, and mouse tracking makes moves arrive even when no button is held.
    m_client = new QWidget(this);
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    layout->addWidget(m_client);

    CreateControls();
    InstallKeyboardTable(this, [this](int id) { OnCommand(id); });
    setAcceptDrops(true);
    m_magnet.SetMainWindow(this);

    m_videoView = new CVideoView(this, m_settings, m_player, m_switchingMedia, m_magnet, m_client);
    // Provisional geometry for this view and the status panel; LayoutControls gives both their
    // real places at the end of this method.
    m_videoView->setGeometry(m_client->rect());
    m_videoView->show();
    m_statusPanel = new RidoraStatus(m_client);
    m_statusPanel->setGeometry(m_client->rect());
    m_statusPanel->show();
    m_statusPanel->SetStatusText(QStringLiteral("Ready"));
    m_statusPanel->SetCounterText(QStringLiteral("0 / 0"));

    // The player is given the video view and its Flash control, so both must exist before it. The
    // slot only holds the pointer for others to find: DestroyWindow is what deletes it.
    auto* player = new CMediaPlayer(m_videoView, &m_videoView->FlashControl(), m_settings,
                                    m_switchingMedia);
    player->SetMainWindow(this);
    m_player.Set(player);
    // Queued: the movie's script is still running when it asks, and closing the movie ends it.
    connect(&m_videoView->FlashControl(), &flash::FlashPlayer::fsCommand, this, &CPlayerDlg::OnMovieCommand,
            Qt::QueuedConnection);

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(612, 418);  // the template's 408 x 257 dialog units
    // From here on LayoutControls does its work. Resize events that reach the filter earlier are
    // ignored by it, because controls it dereferences might not have been made yet.
    m_layoutReady = true;
    // A medium may open before the window is first shown (the default playlist
    // with "Play when loaded"): the client area must have its size by then.
    layout->activate();
    // Called directly as well, so the controls are placed even if activating the layout did not
    // change the client area's size and so sent no resize event.
    LayoutControls();
}

// Makes one button, wires its click to OnCommand with `id` and enters it in m_controls, where
// layout, tool tips and Control look it up. The client area owns the button. One made with
// `visible` false is explicitly hidden, so showing the window does not reveal it.
QPushButton* CPlayerDlg::AddButton(int id, const QString& text, bool visible)
{
    auto* button = new QPushButton(text, m_client);
    button->setObjectName(QString::number(id));
    // The skin gives small fixed-size buttons a tight padding; set before the
    // button is first polished (showing it does that).
    button->setProperty("compact", true);
    // Push buttons inside a QDialog are auto-default unless told otherwise, which would let Enter
    // press one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->resize(kButtonSize);
    button->setVisible(visible);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    m_controls[id] = button;
    return button;
}

// Fills m_controls. Every id used by LayoutControls, AssignToolTips and FitButtonFonts has to be
// made here, since those methods use the entries without a null check.
void CPlayerDlg::CreateControls()
{
    m_playButton = AddButton(ids::IDC_PLAY, QStringLiteral("播放"), true);
    m_pauseButton = AddButton(ids::IDC_PAUSE, QStringLiteral("P&ause"), false);
    AddButton(ids::IDC_PREVIOUS, QStringLiteral("上一个"), true);
    AddButton(ids::IDC_NEXT, QStringLiteral("下一个"), true);
    AddButton(ids::IDC_STOP, QStringLiteral("停止"), true);
    AddButton(ids::IDC_REWIND, QStringLiteral("快倒"), true);
    AddButton(ids::IDC_FAST_FORWARD, QStringLiteral("快进"), true);
    AddButton(ids::IDC_PLAYLIST, QStringLiteral("列表"), true);
    AddButton(ids::IDC_SETTINGS, QStringLiteral("设置"), true);
    // Hidden for good; their commands still arrive from menus and other windows.
    AddButton(ids::IDC_CAPTURE, QStringLiteral("抓图"), false);
    AddButton(ids::IDC_FASTER, QStringLiteral("快速"), false);
    AddButton(ids::IDC_SLOWER, QStringLiteral("慢速"), false);
    AddButton(ids::IDC_FIT_WINDOW, QStringLiteral("&FltWindow"), false);
    AddButton(ids::IDC_ZOOM_IN, QStringLiteral("Zoom&In"), false);
    AddButton(ids::IDC_ZOOM_OUT, QStringLiteral("Zoom&Out"), false);
    AddButton(ids::IDC_NORMAL_SIZE, QStringLiteral("NormalSize"), false);
    AddButton(ids::IDC_FULL_SCREEN, QStringLiteral("FullScreen"), false);
    AddButton(ids::IDC_DVD_MENU, QStringLiteral("DvDControlMneu"), false);
    AddButton(ids::IDC_SINGLE_STEP, QStringLiteral("SINGLE"), false);
    AddButton(ids::IDC_PLAY_DVD, QStringLiteral("PlayDvD"), false);

    m_seekSlider = new CTrackBar(m_client);
    m_seekSlider->setObjectName(QString::number(ids::IDC_SEEK_SLIDER));
    connect(m_seekSlider, &CTrackBar::scrolled, this, &CPlayerDlg::OnSeekScroll);
    m_controls[ids::IDC_SEEK_SLIDER] = m_seekSlider;

    m_volumeSlider = new CTrackBar(m_client);
    m_volumeSlider->setObjectName(QString::number(ids::IDC_VOLUME_SLIDER));
    connect(m_volumeSlider, &CTrackBar::scrolled, this, &CPlayerDlg::OnVolumeScroll);
    m_controls[ids::IDC_VOLUME_SLIDER] = m_volumeSlider;

    m_muteIcon = new ClickableIcon(m_client, [this] { OnCommand(ids::IDC_MUTE); });
    m_muteIcon->setObjectName(QString::number(ids::IDC_MUTE));
    ShowMuteIcon(false);
    m_muteIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_muteIcon->resize(kMuteIconSize);
    m_controls[ids::IDC_MUTE] = m_muteIcon;

    auto* volumeLabel = new QLabel(QStringLiteral("音量"), m_client);
    volumeLabel->setObjectName(QString::number(ids::IDC_VOLUME_LABEL));
    volumeLabel->hide();
    m_controls[ids::IDC_VOLUME_LABEL] = volumeLabel;
    // Has to come last: it looks up the transport buttons in m_controls and measures the texts
    // they were given above.
    FitButtonFonts();
}

void CPlayerDlg::ShowMuteIcon(bool muted)
{
    m_muteIcon->setPixmap(IconPixmap(muted ? res::IDI_MUTED : res::IDI_SOUND_ON));
    m_muteIcon->update();
}

// Finds one font for the whole transport row, so that all nine buttons look alike. It starts from
// the window's font and not from the buttons' current one, so the text can grow again when a new
// skin has a smaller padding. The ids in kTransportButtons must belong to push buttons, because
// the cast below is unchecked.
void CPlayerDlg::FitButtonFonts()
{
    std::vector<QPushButton*> buttons;
    for (int id : kTransportButtons) {
        auto* button = static_cast<QPushButton*>(m_controls.at(id));
        button->ensurePolished();  // the skin's padding counts
        buttons.push_back(button);
    }
    // The play button also reads "&Play" once a medium has been stopped.
    std::vector<res::ButtonText> texts = {{m_playButton, QStringLiteral("&Play")}};
    // The other caption the play button takes, "P&ause", is covered here too, because the pause
    // button carries the same text.
    for (QPushButton* button : buttons)
        texts.emplace_back(button, button->text());
    const QFont font = res::FittingButtonFont(this->font(), texts);
    for (QPushButton* button : buttons)
        button->setFont(font);
}

// Passes the playlist parts on to the video view, its Flash control and the player, each of which
// may be absent. Null members in `parts` are accepted here, and a null window simply skips placing
// and docking.
void CPlayerDlg::AttachPlaylist(const PlaylistParts& parts)
{
    m_playlistWindow = parts.window;
    m_playlistView = parts.view;
    m_playlistOperations = parts.viewOperations;
    m_bookmarks = parts.bookmarks;
    if (m_videoView) {
        m_videoView->FlashControl().SetPlaylistWindow(parts.window);
        m_videoView->FlashControl().SetBookmarkList(parts.bookmarks);
        m_videoView->SetPlaylistWindow(parts.window);
    }
    if (Player()) {
        Player()->SetBookmarkList(parts.bookmarks);
        Player()->SetNavigateTarget(parts.view);
    }
    if (m_playlistWindow) {
        // Reads m_playlistWindow, so the member is set first. The window is already beside this
        // one when the magnet learns of it.
        PlacePlaylistWindow();
        m_magnet.AddWindow(m_playlistWindow);
        m_playlistWindow->hide();
    }
    update();
}

// A null `masterVolume` drops the current one and leaves the slider as it is.
void CPlayerDlg::AttachMasterVolume(std::unique_ptr<CMasterVolume> masterVolume)
{
    m_masterVolume = std::move(masterVolume);
    if (!m_masterVolume)
        return;
    const long minimum = m_masterVolume->GetMinimum();
    const long maximum = m_masterVolume->GetMaximum();
    m_volumeSlider->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    m_volumeSlider->setValue(static_cast<int>(m_masterVolume->GetVolume()));
    // One page is a tenth of the range, rounded down: a range of 0 to 65535 gives 6553.
    m_volumeSlider->setPageStep(static_cast<int>(
        static_cast<unsigned long>(maximum - minimum) / 10u));
    // The callback holds a guarded pointer, which turns null when the slider is deleted, so a late
    // volume change is ignored.
    QPointer<CTrackBar> slider = m_volumeSlider;
    m_masterVolume->SetChangeCallback([slider](long volume) {
        if (slider)
            slider->setValue(static_cast<int>(volume));
    });
    m_masterVolume->Unmute();
    m_muted = 0;
}

void CPlayerDlg::SetSettingsDialog(std::function<void(QWidget* parent)> runDialog)
{
    m_runSettingsDialog = std::move(runDialog);
}

// An empty function switches this off: changeEvent then leaves the window minimised.
void CPlayerDlg::SetMinimizeHandler(std::function<bool()> hideElsewhere)
{
    m_hideElsewhere = std::move(hideElsewhere);
}

// Activating the layout at once shrinks the client area by the bar's height, and the resize event
// this causes makes eventFilter lay out the controls again.
void CPlayerDlg::AttachMenuBar(QMenuBar* menuBar)
{
    this->layout()->setMenuBar(menuBar);
    this->layout()->activate();
}

// Returns true when start-up may go on, including when the check is switched off or
// `checkForUpgrade` is empty; in both cases nothing is called.
bool CPlayerDlg::RunStartupUpgradeCheck(const std::function<bool(QWidget*)>& checkForUpgrade)
{
    if (m_settings.noCheckUpgrade != 0 || !checkForUpgrade || !checkForUpgrade(this))
        return true;
    DestroyWindow();
    return false;
}

// --- Layout ---------------------------------------------------------------

void CPlayerDlg::LayoutControls()
{
    // Positions are counted up from the client area's bottom edge, and the video takes what is
    // left. In a client area of 580 x 400 the video gets 576 x 320, the status panel starts at y
    // 320, the seek slider at 340, the button row at 362 and the mute icon at 372.
    if (!m_layoutReady)
        return;
    const int w = m_client->width();
    const int h = m_client->height();
    // Holds back painting until everything has moved, so half-finished arrangements are not drawn.
    // It must be switched on again on the way out, or the client area stays unpainted.
    m_client->setUpdatesEnabled(false);
    if (m_videoView)
        m_videoView->setGeometry(2, 0, w - 4, h - 80);
    if (m_statusPanel)
        m_statusPanel->setGeometry(2, h - 80, w - 4, 20);
    m_seekSlider->setGeometry(1, h - 60, w - 2, 20);
    m_seekSlider->show();
    const int row = h - 38;
    // Left edges of the row. Play and pause share x 4 because ApplyPlayPauseRule shows one of them
    // at a time. Steps of 35 keep a group together and steps of 45 separate groups; the last
    // button ends at 302, before the volume slider at 314.
    const std::array<std::pair<int, int>, 9> buttons = {{
        {ids::IDC_PAUSE, 4}, {ids::IDC_PLAY, 4}, {ids::IDC_REWIND, 39},
        {ids::IDC_FAST_FORWARD, 74}, {ids::IDC_STOP, 109}, {ids::IDC_PREVIOUS, 154},
        {ids::IDC_NEXT, 189}, {ids::IDC_PLAYLIST, 234}, {ids::IDC_SETTINGS, 269},
    }};
    for (const auto& [id, x] : buttons)
        m_controls[id]->move(x, row);
    m_controls[ids::IDC_PREVIOUS]->show();
    m_volumeSlider->setGeometry(314, row, 90, 20);
    m_volumeSlider->show();
    m_muteIcon->move(404, h - 28);
    m_muteIcon->show();
    ApplyPlayPauseRule();
    m_client->setUpdatesEnabled(true);
}

// Layout comes first, so the video view already has its new size when the player fits its picture
// to it.
void CPlayerDlg::OnClientResized()
{
    LayoutControls();
    if (Player() && Player()->HasMedia())
        Player()->FitVideoWindow();
}

// Puts the playlist window against the right edge with the same outer height. resize() takes a
// size without the frame, so the frame's share is subtracted: with a main frame 430 high and a
// playlist title bar of 30, the playlist is resized to 400.
void CPlayerDlg::PlacePlaylistWindow()
{
    if (!m_playlistWindow)
        return;
    const QRect frame = frameGeometry();
    const QRect playlistFrame = m_playlistWindow->frameGeometry();
    const int frameExtraHeight = playlistFrame.height() - m_playlistWindow->height();
    // QRect::right() is the last column inside the rectangle, so the adjoining window starts one
    // further.
    m_playlistWindow->move(frame.right() + 1, frame.top());
    m_playlistWindow->resize(m_playlistWindow->width(),
                             std::max(0, frame.height() - frameExtraHeight));
}

// Centres the window on its screen at a size that gives the video area the preferred size. A video
// as wide or as high as the available area, or larger, leaves the window unchanged.
void CPlayerDlg::FitWindowToVideo()
{
    const QScreen* display = screen();
    if (!display)
        return;
    const QRect area = display->availableGeometry();
    const int sw = area.width();
    const int sh = area.height();
    if (m_preferredVideoWidth >= sw || m_preferredVideoHeight >= sh)
        return;
    const QRect frame = frameGeometry();
    // What surrounds the client area: the window frame and, in the height, the menu bar.
    const int fw = frame.width() - m_client->width();
    const int fh = frame.height() - m_client->height();
    // Margin left on either side; the 4 and the 80 are the borders and control strip that
    // LayoutControls reserves. With an area 1920 x 1040, a video of 640 x 480 and surroundings of
    // 2 x 30, x is 637 and y is 225.
    const int x = (sw - m_preferredVideoWidth - 4 - fw) / 2;
    const int y = (sh - m_preferredVideoHeight - 80 - fh) / 2;
    const int frameOnlyWidth = frame.width() - width();
    const int frameOnlyHeight = frame.height() - height();
    move(area.left() + x, area.top() + y);
    // The outer size is the area less both margins, and resize() wants it without the frame. The
    // example gives 644 x 560, in which the video area is 640 x 480. An odd remainder makes the
    // window one pixel larger.
    resize(sw - 2 * x - frameOnlyWidth, sh - 2 * y - frameOnlyHeight);
}

void CPlayerDlg::SetSeekPageSize(int length)
{
    m_seekSlider->setPageStep(forward_step::SeekPageSize(length, m_settings));
}

// Run on each mouse move over the client area. Indexing with an id that CreateControls did not
// make would insert a null entry and then dereference it, so a new row in kToolTips needs a
// control.
void CPlayerDlg::AssignToolTips()
{
    for (const auto& [id, text] : kToolTips)
        m_controls[id]->setToolTip(QString::fromUtf8(text));
}

// Uses find, so asking for an unknown id does not add an empty entry to m_controls.
QWidget* CPlayerDlg::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// --- What the media player calls ------------------------------------------

void CPlayerDlg::OnMediaOpened(int length)
{
    // A length of 0 means there is nothing to seek in: the slider is disabled and the window keeps
    // its size.
    if (length != 0) {
        m_seekSlider->setEnabled(true);
        FitWindowToVideo();
    } else {
        m_seekSlider->setEnabled(false);
    }
    m_seekSlider->setRange(0, length);
    SetSeekPageSize(length);
    if (m_statusPanel) {
        m_statusPanel->SetTotal(length);
        m_statusPanel->SetPosition(0);
        m_statusPanel->SetStatusText(QStringLiteral("Playing"));
    }
    m_playButton->setText(QStringLiteral("P&ause"));
    // Fitting to the video may have moved and resized this window, so the playlist is put beside
    // it again.
    PlacePlaylistWindow();
}

void CPlayerDlg::OnPositionChanged(int position)
{
    // The slider follows even without a status panel or player; the text below needs both. A state
    // not listed leaves the text as it was.
    m_seekSlider->setValue(position);
    if (!m_statusPanel || !Player())
        return;
    m_statusPanel->SetPosition(position);
    switch (Player()->State()) {
    case PS_PAUSED: m_statusPanel->SetStatusText(QStringLiteral("Pause")); break;
    case PS_PLAYING: m_statusPanel->SetStatusText(QStringLiteral("Playing")); break;
    case PS_STOPPED: m_statusPanel->SetStatusText(QStringLiteral("Stop")); break;
    case PS_IDLE: m_statusPanel->SetStatusText(QStringLiteral("Ready")); break;
    default: break;
    }
}

// Returns slider, counter and caption to their idle look but leaves the slider's range and enabled
// state alone; ResetAfterStop changes those as well.
void CPlayerDlg::ResetToReady()
{
    m_seekSlider->setValue(0);
    if (m_statusPanel) {
        m_statusPanel->SetTotal(0);
        m_statusPanel->SetPosition(0);
        m_statusPanel->SetStatusText(QStringLiteral("Ready"));
    }
    m_playButton->setText(QStringLiteral("&Play"));
}

void CPlayerDlg::ResetAfterStop()
{
    m_seekSlider->setRange(0, 0);
    ResetToReady();
    m_seekSlider->setEnabled(false);
}

// Height comes first here. A clip 240 high and 320 wide is stored as 272 by 565. FitWindowToVideo
// reads the stored values later; nothing is resized here.
void CPlayerDlg::SetPreferredVideoSize(int height, int width)
{
    m_preferredVideoHeight = std::max(height, kMinimumVideoHeight);
    m_preferredVideoWidth = std::max(width, kMinimumVideoWidth);
}

// The medium's length changed while it plays (another DVD title, a movie
// loaded in place of the first): the counter's total follows the slider.
void CPlayerDlg::SetSeekRange(int maximum)
{
    m_seekSlider->setRange(0, maximum);
    m_seekSlider->setValue(0);
    SetSeekPageSize(maximum);
    if (m_statusPanel)
        m_statusPanel->SetTotal(maximum);
}

void CPlayerDlg::EnableSeekSlider(bool enabled)
{
    m_seekSlider->setEnabled(enabled);
}

int CPlayerDlg::VolumeSliderPosition() const
{
    return m_volumeSlider->value();
}

void CPlayerDlg::ShowMaximizedOrRestored(bool maximized)
{
    if (maximized)
        showMaximized();
    else
        showNormal();
}

// --- Events ---------------------------------------------------------------

bool CPlayerDlg::event(QEvent* event)
{
    // Only the program's own message events are handled here. They count as handled even when the
    // message is unknown, and a play request's outcome is written into the event itself for its
    // sender.
    if (event->type() != AppMessageEvent::eventType())
        return QDialog::event(event);
    auto* message = static_cast<AppMessageEvent*>(event);
    switch (message->message) {
    case WM_COMMAND:
        OnCommand(static_cast<int>(message->wParam), message->lParam);
        break;
    case WM_PLAY_REQUEST:
        message->result = OnPlayRequest(static_cast<int>(message->wParam), message->text)
            ? 0 : PLAY_REQUEST_FAILED;
        break;
    default:
        break;
    }
    return true;
}

// Watches the client area without taking events away from it: returning false lets each one
// continue to the widget.
bool CPlayerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_client)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        OnClientResized();
        break;
    case QEvent::MouseMove: {
        AssignToolTips();
        // Called for moves with no button held as well; BeginDrag and EndDrag below mark where a
        // drag starts and stops.
        m_magnet.DragTo(m_magnet.MapFromScreen(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // The docking helper works in this window's coordinates, not the client area's.
        if (press->button() == Qt::LeftButton)
            m_magnet.BeginDrag(this, mapFromGlobal(press->globalPosition().toPoint()));
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_magnet.EndDrag();
        break;
    default:
        break;
    }
    return false;
}

void CPlayerDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never close the window or press a button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CPlayerDlg::timerEvent(QTimerEvent* event)
{
    // While the user drags the seek slider the tick is skipped, so playback does not pull the
    // slider away from the pointer. positionTicked is held back along with it.
    if (m_seekDragging == 0 && event->timerId() == m_positionTimer && Player()
        && Player()->HasMedia()) {
        Player()->Tick();
        emit positionTicked();
    }
    QDialog::timerEvent(event);
}

// reject() ends in done(), which shuts the window down. QDialog's own handler would do this only
// for a visible window.
void CPlayerDlg::closeEvent(QCloseEvent* event)
{
    // Also while hidden in the tray: closing always ends the window's run.
    reject();
    event->accept();
}

namespace {

// Keeps the dropped entries that are on the file system, folders included, in their order. A drop
// of one file and one web address yields one path; a drop of web addresses alone yields an empty
// list, which both callers ignore.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace

void CPlayerDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CPlayerDlg::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

void CPlayerDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Before the layout is ready the transport buttons may not exist yet; CreateControls fits
    // their fonts itself.
    if (event->type() == QEvent::StyleChange && m_layoutReady)
        FitButtonFonts();  // a new skin brings a new padding
    if (event->type() != QEvent::WindowStateChange || !m_hideElsewhere)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // True only on the change into the minimised state, so a later state change while still
    // minimised does not call the handler again.
    const bool minimised = isMinimized() && !(change->oldState() & Qt::WindowMinimized);
    if (!minimised)
        return;
    // Hiding from inside the state change would race the window system's own
    // handling of the minimise; do it once that is over.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the user may have restored or closed the window before the timer
        // fired. With `this` as its context the call is dropped if the window has been deleted.
        if (isMinimized() && isVisible() && !m_destroyed)
            m_hideElsewhere();
    });
}

void CPlayerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window's place on the screen is settled only when it is first shown.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // A playlist that is already visible stays where it is.
        if (m_playlistWindow && !m_playlistWindow->isVisible())
            PlacePlaylistWindow();
    }
}

// However the window moved or changed size (the window manager, fitting it to a
// movie), the windows docked to it go along.
void CPlayerDlg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moves made before the window is shown are not passed on. spontaneous() tells the magnet
    // whether the window system caused the change or the program did.
    if (isVisible())
        m_magnet.MainWindowChanged(event->spontaneous());
}

void CPlayerDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        m_magnet.MainWindowChanged(event->spontaneous());
}

// The base class hides the window and emits finished() first, so slots connected directly to that
// signal run while the player still exists.
void CPlayerDlg::done(int result)
{
    QDialog::done(result);
    DestroyWindow();
}

// The flag is set before any work, so a second call, whether made during the shut-down or later by
// the destructor, does nothing. Settings are saved first, while the player, playlist and volume
// are all still there.
void CPlayerDlg::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_saveSettings)
        m_saveSettings(SETTINGS_GENERAL);
    if (CMediaPlayer* player = m_player.Get()) {
        if (player->HasMedia())
            player->Close();
        // The slot is emptied before the deletion, so code that asks it for the player meanwhile
        // gets null and not a half-destroyed object.
        m_player.Set(nullptr);
        delete player;
    }
    // Deleting clears the guarded pointer, so PlacePlaylistWindow returns early from now on.
    // Deleting null is harmless when no playlist was attached.
    delete m_playlistWindow;
    // A command from the views' own menus may be what ends the window: let them
    // return before they go.
    if (m_videoView)
        m_videoView->deleteLater();
    if (m_statusPanel)
        m_statusPanel->deleteLater();
    StopPositionTimer();
    m_masterVolume.reset();
    // Needed when the start-up upgrade check ends the window, because that path does not go
    // through done().
    hide();
}
