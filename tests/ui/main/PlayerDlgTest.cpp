/*
 * Runs the real main window with a real player and small generated movies, replacing the playlist
 * view by an object that records what it is asked. A test sends a play request or a command to the
 * window, then compares the player's state with what the window shows: buttons, slider, counter,
 * status text and title. Requests and commands act at once, whereas whatever follows the position
 * timer has to be waited for. Window and test share one session, so a setting changed there
 * reaches the window, and the session has to outlive it. Further tests cover layout, button texts
 * under the skin, and shutdown.
 */
#include "tests/support/WaitUntil.h"
#include "core/AppMessage.h"
#include "app/PlayerSession.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "res/CommandIds.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfWriter.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/CVideoView.h"
#include "ui/main/RidoraStatus.h"

#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {


// The main window as the program makes it, with the pieces of `session`.
std::unique_ptr<CPlayerDlg> MakeMainWindow(PlayerSession& session)
{
    // The window works on the session's own objects and not on copies: tests change the settings
    // after this call and see the effect. The session must therefore stay alive until the window
    // is destroyed.
    return std::make_unique<CPlayerDlg>(session.settings, session.saveSettings, session.mediaPlayer,
                                        session.switchingMedia, session.windowMagnet);
}

// Stands in for the playlist view: records the navigation requests.
class NavigationRecorder : public QObject {
public:
    bool event(QEvent* event) override
    {
        // The event type has to be compared before the cast below, since other events are not
        // AppMessageEvent objects. Other application messages are accepted too, but leave no
        // record.
        if (event->type() != AppMessageEvent::eventType())
            return QObject::event(event);
        auto* message = static_cast<AppMessageEvent*>(event);
        if (message->message == WM_PLAYLIST_NAVIGATE)
            requests.push_back(static_cast<int>(message->wParam));
        return true;
    }
    // The codes in order of arrival: 0 for next, 1 for previous and 2 when a movie has ended by
    // itself.
    std::vector<int> requests;
};

class PlayerDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The settings are filled in before the window is made, so that it starts with them and
        // keeps its files in the temporary folder.
        session.settings.tempPath = dir.path();
        session.settings.noCheckUpgrade = 1;
        dialog = MakeMainWindow(session);
        // Only the second place is taken, by the recorder for navigation requests; the other three
        // views stay null in these tests.
        dialog->AttachPlaylist({nullptr, &navigation, nullptr, nullptr});
        dialog->show();
        // Lets the events that show() queued run, so a test begins with a window that is laid out.
        QCoreApplication::processEvents();
    }

    // Destroys the window while the session and the recorder it refers to still exist. The member
    // order below would have the same effect.
    void TearDown() override { dialog.reset(); }

    QString Movie(const QString& name, int frames, double rate)
    {
        // Frames divided by rate give the running time: 340 frames at 12 a second last about 28
        // seconds, 12 frames at 60 a second a fifth of one. Tests that must not reach the end use
        // one frame a second.
        SwfWriter writer(550, 400, rate);
        writer.emptyFrames(frames);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writer.save(path));
        return path;
    }

    // A file of a kind nothing renders: only its being there counts.
    QString File(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not rendered");
        return path;
    }

    void Request(int kind, const QString& path)
    {
        // The message is handled before the call returns, which is why tests check the player
        // straight afterwards.
        SendAppMessage(dialog.get(), WM_PLAY_REQUEST, kind, 0, path);
    }

    // Null once the window has been closed, since closing destroys the player.
    CMediaPlayer* Player() const { return session.mediaPlayer.Get(); }
    QWidget* Control(int id) const { return dialog->Control(id); }
    CTrackBar* Seek() const { return static_cast<CTrackBar*>(Control(ids::IDC_SEEK_SLIDER)); }
    QString StatusText() const { return dialog->StatusPanel()->StatusText(); }
    QString Counter() const { return dialog->StatusPanel()->CounterText(); }
    bool PauseShown() const
    {
        // isVisibleTo asks whether the button would show if the window did, so the answer does not
        // depend on the window itself being visible. Both buttons are checked because they occupy
        // the same place and exactly one may show.
        return Control(ids::IDC_PAUSE)->isVisibleTo(dialog.get())
               && !Control(ids::IDC_PLAY)->isVisibleTo(dialog.get());
    }
    bool PlayShown() const
    {
        return Control(ids::IDC_PLAY)->isVisibleTo(dialog.get())
               && !Control(ids::IDC_PAUSE)->isVisibleTo(dialog.get());
    }

    QTemporaryDir dir;
    PlayerSession session;
    NavigationRecorder navigation;
    std::unique_ptr<CPlayerDlg> dialog;
};

TEST_F(PlayerDlgTest, StartsReadyWithTheMediaPlayerCreated)
{
    ASSERT_NE(Player(), nullptr);
    EXPECT_FALSE(Player()->HasMedia());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Korvane"));
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(Counter(), QStringLiteral("0 / 0"));
    EXPECT_TRUE(PlayShown());
    EXPECT_FALSE(dialog->IsPositionTimerRunning());
    EXPECT_EQ(dialog->VideoView()->PictureToShow(), CVideoView::Picture::Idle);
    for (int hidden : {ids::IDC_CAPTURE, ids::IDC_FASTER, ids::IDC_SLOWER, ids::IDC_FIT_WINDOW,
                       ids::IDC_ZOOM_IN, ids::IDC_ZOOM_OUT, ids::IDC_NORMAL_SIZE,
                       ids::IDC_FULL_SCREEN, ids::IDC_DVD_MENU, ids::IDC_SINGLE_STEP,
                       ids::IDC_PLAY_DVD, ids::IDC_VOLUME_LABEL}) {
        // These controls must exist although they are hidden, so that looking them up by id still
        // works.
        ASSERT_NE(Control(hidden), nullptr) << hidden;
        EXPECT_FALSE(Control(hidden)->isVisibleTo(dialog.get())) << hidden;
    }
}

struct LayoutSize {
    int width;
    int height;
};

class PlayerDlgLayoutTest : public PlayerDlgTest,
                            public ::testing::WithParamInterface<LayoutSize> {};

TEST_P(PlayerDlgLayoutTest, ChildrenFollowTheTable)
{
    dialog->resize(GetParam().width, GetParam().height);
    QCoreApplication::processEvents();
    const int w = dialog->ClientArea()->width();
    const int h = dialog->ClientArea()->height();
    // The client area fills the whole window, so the table below can be worked out from the
    // window's size.
    EXPECT_EQ(w, GetParam().width);
    EXPECT_EQ(h, GetParam().height);
    // The lowest 80 pixels are for the controls and the picture takes the rest. At 580 x 400 the
    // view is 576 x 320, the status panel starts at y = 320, the slider at 340 and the buttons at
    // 362.
    EXPECT_EQ(dialog->VideoView()->geometry(), QRect(2, 0, w - 4, h - 80));
    EXPECT_EQ(dialog->StatusPanel()->geometry(), QRect(2, h - 80, w - 4, 20));
    EXPECT_EQ(Control(ids::IDC_SEEK_SLIDER)->geometry(), QRect(1, h - 60, w - 2, 20));
    // Buttons follow each other at steps of 35, which is their width of 33 and a gap of 2; a step
    // of 45 sets off the groups that start at 154 and 234. Play and Pause share x = 4.
    const std::pair<int, int> buttons[] = {
        {ids::IDC_PLAY, 4},   {ids::IDC_PAUSE, 4},   {ids::IDC_REWIND, 39},
        {ids::IDC_FAST_FORWARD, 74}, {ids::IDC_STOP, 109}, {ids::IDC_PREVIOUS, 154},
        {ids::IDC_NEXT, 189}, {ids::IDC_PLAYLIST, 234}, {ids::IDC_SETTINGS, 269}};
    for (const auto& [id, x] : buttons)
        EXPECT_EQ(Control(id)->pos(), QPoint(x, h - 38)) << id;
    EXPECT_EQ(Control(ids::IDC_VOLUME_SLIDER)->geometry(), QRect(314, h - 38, 90, 20));
    EXPECT_EQ(Control(ids::IDC_MUTE)->pos(), QPoint(404, h - 28));
    EXPECT_TRUE(Control(ids::IDC_MUTE)->isVisible());
}

// The first size is the window's minimum, the tightest case for the row of controls. The last is
// odd in both directions, where a rounded division would show.
INSTANTIATE_TEST_SUITE_P(Sizes, PlayerDlgLayoutTest,
                         ::testing::Values(LayoutSize{580, 400}, LayoutSize{800, 600},
                                           LayoutSize{1013, 517}));

namespace {

// Whether the button's text (and the other texts it may show) fits inside its
// frame and padding in the button's own font.
void ExpectTextsFit(const QPushButton& button, const QStringList& texts)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(QPoint(0, 0), button.size());
    // Asks the style in force, including a style sheet, for the area left to the text once frame
    // and padding are taken off.
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    for (const QString& text : texts) {
        // With TextShowMnemonic the '&' marks the underlined letter and takes no room, so "P&ause"
        // is measured as "Pause".
        const QSize needed = QFontMetrics(button.font()).size(Qt::TextShowMnemonic, text);
        EXPECT_LE(needed.width(), contents.width()) << text.toStdString();
        EXPECT_LE(needed.height(), contents.height()) << text.toStdString();
    }
}

void ExpectTransportTextsFit(const CPlayerDlg& dialog)
{
    for (int id : {ids::IDC_PLAY, ids::IDC_PAUSE, ids::IDC_REWIND, ids::IDC_FAST_FORWARD, ids::IDC_STOP,
                   ids::IDC_PREVIOUS, ids::IDC_NEXT, ids::IDC_PLAYLIST, ids::IDC_SETTINGS}) {
        const auto* button = qobject_cast<const QPushButton*>(dialog.Control(id));
        // An ASSERT here leaves this helper and not the test that called it; the caller goes on
        // with its next line.
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->size(), QSize(33, 26)) << id;
        QStringList texts = {button->text()};
        // This button is also measured with both of its possible captions, so a change of text
        // cannot overflow it later.
        if (id == ids::IDC_PLAY)
            texts << QStringLiteral("P&ause") << QStringLiteral("&Play");
        ExpectTextsFit(*button, texts);
    }
}

}  // namespace

TEST_F(PlayerDlgTest, TransportTextsFitTheirSmallButtons)
{
    ExpectTransportTextsFit(*dialog);
}

TEST(PlayerDlgSkin, TransportTextsFitTheirSmallButtonsUnderTheSkin)
{
    // Without the environment variable the path becomes "/res/PixOS.ssk", and the ASSERT on the
    // next line ends the test there.
    QFile skin(qEnvironmentVariable("KORVANE_SOURCE_DIR") + QStringLiteral("/res/PixOS.ssk"));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    // The style sheet applies to the whole application and is set before the window is made. That
    // is why this test builds its own window instead of using the fixture, which would have made
    // one already.
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    PlayerSession session;
    session.settings.noCheckUpgrade = 1;
    {
        // The inner scope destroys the window before the style sheet is taken away again.
        const auto made = MakeMainWindow(session);
        CPlayerDlg& dialog = *made;
        dialog.show();
        QCoreApplication::processEvents();
        ExpectTransportTextsFit(dialog);
        // Readable, not shrunk to nothing.
        EXPECT_GE(QFontInfo(dialog.Control(ids::IDC_PREVIOUS)->font()).pixelSize(), 9);
    }
    // Later tests in the same process expect the plain style.
    qApp->setStyleSheet(QString());
}

TEST_F(PlayerDlgTest, NeverSmallerThanTheMinimum)
{
    EXPECT_EQ(dialog->minimumSize(), QSize(580, 400));
    // Qt holds a resize to the minimum size, so asking for 300 x 200 must still leave at least 580
    // x 400.
    dialog->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(dialog->width(), 580);
    EXPECT_GE(dialog->height(), 400);
}

TEST_F(PlayerDlgTest, ToolTipsAppearWithTheFirstMouseMove)
{
    QWidget* rewind = Control(ids::IDC_REWIND);
    EXPECT_TRUE(rewind->toolTip().isEmpty());
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), QPointF(300, 100), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The move goes to the client area, not to a button, and yet the controls get their tips
    // together, the hidden IDC_FASTER among them.
    QCoreApplication::sendEvent(dialog->ClientArea(), &move);
    EXPECT_EQ(rewind->toolTip(), QStringLiteral("rewind"));
    EXPECT_EQ(Control(ids::IDC_FAST_FORWARD)->toolTip(), QStringLiteral("fastfward"));
    EXPECT_EQ(Control(ids::IDC_PREVIOUS)->toolTip(), QStringLiteral("Previous  media"));
    EXPECT_EQ(Control(ids::IDC_SEEK_SLIDER)->toolTip(), QStringLiteral("Play slider"));
    EXPECT_EQ(Control(ids::IDC_FASTER)->toolTip(), QStringLiteral("Fast Action"));
}

TEST_F(PlayerDlgTest, EnterAndEscapeDoNotCloseTheWindow)
{
    // A QDialog by default closes on Escape and presses its default button on Enter. The keys are
    // sent to the window and also to a button, because a key that a child ignores travels up to
    // its parent.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.get(), &press);
        QCoreApplication::sendEvent(Control(ids::IDC_STOP), &press);
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(Player(), nullptr);
}

TEST_F(PlayerDlgTest, AFlashPlayRequestPlaysAndTheCounterFollows)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("intro.swf"), 340, 12.0));
    EXPECT_EQ(Player()->State(), PS_PLAYING);
    // Back at 0 once the request is done; it stays at 1 while the window waits for the playlist to
    // supply the next item.
    EXPECT_EQ(session.switchingMedia, 0);
    EXPECT_TRUE(dialog->IsPositionTimerRunning());
    EXPECT_TRUE(PauseShown());
    EXPECT_EQ(StatusText(), QStringLiteral("Playing"));
    EXPECT_EQ(Seek()->maximum(), 340);
    EXPECT_TRUE(Seek()->isEnabled());
    // With the default settings a page is 10 frames, the same distance as the fast forward
    // command.
    EXPECT_EQ(Seek()->pageStep(), 10);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("intro.swf [Flash] "));
    EXPECT_EQ(dialog->VideoView()->PictureToShow(), CVideoView::Picture::None);

    // The slider moves when the position timer fires, so the test has to wait. Three frames take a
    // quarter of a second at this rate.
    ASSERT_TRUE(WaitUntil([this] { return Seek()->value() >= 3; }, 3000));
    const int position = Seek()->value();
    // The counter may be one frame ahead of the slider: with the slider at 3, both "3 / 340" and
    // "4 / 340" are accepted.
    EXPECT_TRUE(Counter() == QStringLiteral("%1 / 340").arg(position)
                || Counter() == QStringLiteral("%1 / 340").arg(position + 1))
        << Counter().toStdString();
}

// A movie loaded in place of the first (or another DVD title) changes the
// length while it plays: slider and counter follow.
TEST_F(PlayerDlgTest, ANewLengthWhilePlayingReachesSliderAndCounter)
{
    // Type 1 makes the page a percentage of the length. Ten percent of 340 is 34, and after the
    // new length of 50 it must be 5, so the page has to be worked out again.
    session.settings.forwardType = 1;
    session.settings.forwardPercentValue = 10;
    Request(MEDIA_FLASH, Movie(QStringLiteral("first.swf"), 340, 12.0));
    dialog->SetSeekRange(50);
    dialog->OnPositionChanged(5);
    EXPECT_EQ(Seek()->maximum(), 50);
    EXPECT_EQ(Seek()->pageStep(), 5);
    EXPECT_EQ(Counter(), QStringLiteral("5 / 50"));
}

TEST_F(PlayerDlgTest, AMovieThatEndsAsksThePlaylistForTheNextItem)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("short.swf"), 12, 60.0));
    // The movie lasts a fifth of a second; the five seconds are merely a limit for a slow machine.
    ASSERT_TRUE(WaitUntil([this] { return !navigation.requests.empty(); }, 5000));
    EXPECT_EQ(navigation.requests, std::vector<int>{2});
    EXPECT_FALSE(Player()->HasMedia());
    // The recorder does not answer with a new play request, so the change of media stays under
    // way.
    EXPECT_EQ(session.switchingMedia, 1);
    EXPECT_EQ(dialog->VideoView()->PictureToShow(), CVideoView::Picture::None);
}

TEST_F(PlayerDlgTest, PlayRequestsForEachKind)
{
    const QString movie = Movie(QStringLiteral("m.swf"), 100, 1.0);
    // Something has to be playing, or the image request would have nothing to close.
    Request(MEDIA_FLASH, movie);
    ASSERT_TRUE(Player()->HasMedia());

    // An image closes everything, stops the timer and becomes current unrendered.
    Request(MEDIA_IMAGE, File(QStringLiteral("pic.jpg")));
    EXPECT_EQ(Player()->GetKind(), MEDIA_IMAGE);
    EXPECT_EQ(Player()->State(), PS_STOPPED);
    EXPECT_FALSE(dialog->IsPositionTimerRunning());
    EXPECT_EQ(Seek()->maximum(), 0);
    EXPECT_FALSE(Seek()->isEnabled());
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
    EXPECT_TRUE(PlayShown());

    for (auto [kind, name] : {std::pair{MEDIA_AUDIO, "song.mp3"}, std::pair{MEDIA_VIDEO, "clip.avi"}}) {
        Request(kind, File(QString::fromLatin1(name)));
        EXPECT_EQ(Player()->GetKind(), kind);
        EXPECT_EQ(Player()->State(), PS_STOPPED);
        // Unlike an image, audio and video keep the position timer running although the state is
        // stopped.
        EXPECT_TRUE(dialog->IsPositionTimerRunning());
        EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
        EXPECT_TRUE(PlayShown());
    }
    EXPECT_EQ(dialog->VideoView()->PictureToShow(), CVideoView::Picture::None);
    // Uses the file written in the loop above. The video left no picture to show, so the change to
    // the audio picture is due to this request.
    Request(MEDIA_AUDIO, dir.filePath(QStringLiteral("song.mp3")));
    EXPECT_EQ(dialog->VideoView()->PictureToShow(), CVideoView::Picture::Audio);

    // No valid item, and kinds the player does not take: nothing changes.
    for (int kind : {MEDIA_NO_EXTENSION, MEDIA_DOCUMENT, MEDIA_DVD}) {
        // The path is that of a good movie, so it must be the kind alone that makes the window
        // ignore the request.
        Request(kind, movie);
        EXPECT_EQ(Player()->GetKind(), MEDIA_AUDIO);
        EXPECT_TRUE(dialog->IsPositionTimerRunning());
    }

    Request(MEDIA_FLASH, movie);
    EXPECT_EQ(Player()->State(), PS_PLAYING);
    // Closing takes the window back to what it showed at the start: title, counter, status text,
    // slider and Play button.
    Request(MEDIA_CLOSED, QString());
    EXPECT_FALSE(Player()->HasMedia());
    EXPECT_FALSE(dialog->IsPositionTimerRunning());
    EXPECT_FALSE(Seek()->isEnabled());
    EXPECT_EQ(Seek()->maximum(), 0);
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(Counter(), QStringLiteral("0 / 0"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Korvane"));
    EXPECT_TRUE(PlayShown());
    EXPECT_EQ(session.switchingMedia, 0);
}

TEST_F(PlayerDlgTest, PauseAndResumeFollowThePlayPauseRule)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("p.swf"), 100, 1.0));
    QCoreApplication::processEvents();
    // A real click, so the path from the button to the command is covered as well as the command
    // itself.
    static_cast<QPushButton*>(Control(ids::IDC_PAUSE))->click();
    EXPECT_EQ(Player()->State(), PS_PAUSED);
    EXPECT_TRUE(PlayShown());
    // State and buttons change at once, but the status text follows a little later and has to be
    // waited for.
    ASSERT_TRUE(WaitUntil([this] { return StatusText() == QStringLiteral("Pause"); }, 1000));

    SendCommand(dialog.get(), ids::IDC_PLAY);
    EXPECT_EQ(Player()->State(), PS_PLAYING);
    EXPECT_TRUE(PauseShown());
}

TEST_F(PlayerDlgTest, StopClosesOnlyAPlayingMedium)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("s.swf"), 100, 1.0));
    SendCommand(dialog.get(), ids::IDC_PAUSE);
    // Stop has no effect on a paused movie: it stays open with its timer running.
    SendCommand(dialog.get(), ids::IDC_STOP);
    EXPECT_EQ(Player()->State(), PS_PAUSED);
    EXPECT_TRUE(dialog->IsPositionTimerRunning());
    EXPECT_TRUE(PlayShown());

    // The movie has to play again before Stop will close it.
    SendCommand(dialog.get(), ids::IDC_PLAY);
    SendCommand(dialog.get(), ids::IDC_STOP);
    EXPECT_FALSE(Player()->HasMedia());
    EXPECT_FALSE(dialog->IsPositionTimerRunning());
    EXPECT_FALSE(Seek()->isEnabled());
    EXPECT_EQ(Seek()->maximum(), 0);
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
    EXPECT_TRUE(PlayShown());
    // Stopping by hand must not move on to the next item, as the end of a movie does.
    EXPECT_TRUE(navigation.requests.empty());
}

TEST_F(PlayerDlgTest, FastForwardAndRewindCommandsJumpByTheSettings)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("f.swf"), 100, 1.0));
    // From frame 0, two jumps of 10 lead to 20 and one back to 10. At one frame a second the movie
    // does not advance by itself in the meantime.
    SendCommand(dialog.get(), ids::IDC_FAST_FORWARD);
    SendCommand(dialog.get(), ids::IDC_FAST_FORWARD);
    EXPECT_EQ(Player()->CurrentFlashFrame(), 20);
    SendCommand(dialog.get(), ids::IDC_REWIND);
    EXPECT_EQ(Player()->CurrentFlashFrame(), 10);
}

TEST_F(PlayerDlgTest, SeekSliderPagesWithoutSeekingUntilTheEndOfScrolling)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("seek.swf"), 100, 1.0));
    // A page step moves the slider to 10 and counts as the start of a drag; the player stays at
    // frame 0 until scrolling ends.
    Seek()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(dialog->IsSeekDragging());
    EXPECT_EQ(Seek()->value(), 10);
    EXPECT_EQ(Player()->CurrentFlashFrame(), 0);

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Letting go of the mouse ends the scrolling, and this is what sends the player to the
    // slider's position.
    QCoreApplication::sendEvent(Seek(), &release);
    EXPECT_FALSE(dialog->IsSeekDragging());
    EXPECT_EQ(Player()->CurrentFlashFrame(), 10);

    // A line step seeks at once; so does the end of the slider.
    Seek()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Player()->CurrentFlashFrame(), 11);
    Seek()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Player()->CurrentFlashFrame(), 0);
    EXPECT_FALSE(dialog->IsSeekDragging());

    // While the thumb is held the timer leaves the slider alone.
    dialog->OnSeekScroll(CTrackBar::SB_THUMBTRACK);
    Seek()->setSliderPosition(70);
    // The sleep blocks the event loop, so a timer that falls due meanwhile is handled by
    // processEvents. If it moved a held slider, the 70 would be lost here.
    QThread::msleep(250);
    QCoreApplication::processEvents();
    EXPECT_EQ(Seek()->sliderPosition(), 70);
    dialog->OnSeekScroll(CTrackBar::SB_ENDSCROLL);
    EXPECT_EQ(Player()->CurrentFlashFrame(), 70);
}

TEST_F(PlayerDlgTest, SeekPageFollowsThePercentageSetting)
{
    session.settings.forwardType = 1;
    session.settings.forwardPercentValue = 10;
    // The settings are in place before the movie opens, when the page is worked out: 10 percent of
    // 1000 frames is 100.
    Request(MEDIA_FLASH, Movie(QStringLiteral("page.swf"), 1000, 1.0));
    EXPECT_EQ(Seek()->pageStep(), 100);
}

TEST_F(PlayerDlgTest, PreferredVideoSizeHasAFloor)
{
    // Height comes first in this call, whereas QSize takes the width first: (480, 640) below
    // becomes 640 x 480. Here both values lie under the floor and are raised to 565 x 272.
    dialog->SetPreferredVideoSize(100, 200);
    EXPECT_EQ(dialog->PreferredVideoSize(), QSize(565, 272));
    dialog->SetPreferredVideoSize(480, 640);
    EXPECT_EQ(dialog->PreferredVideoSize(), QSize(640, 480));
    dialog->FitWindowToVideo();
    QCoreApplication::processEvents();
    // The window is sized around the picture, so it is the view that must measure 640 x 480, give
    // or take a pixel.
    EXPECT_NEAR(dialog->VideoView()->width(), 640, 1);
    EXPECT_NEAR(dialog->VideoView()->height(), 480, 1);
    // Larger than the screen: the window stays as it is.
    const QSize before = dialog->size();
    dialog->SetPreferredVideoSize(5000, 5000);
    dialog->FitWindowToVideo();
    EXPECT_EQ(dialog->size(), before);
}

TEST_F(PlayerDlgTest, NavigationCommandsGoToThePlaylistView)
{
    SendCommand(dialog.get(), ids::IDC_NEXT);
    SendCommand(dialog.get(), ids::IDC_PREVIOUS);
    EXPECT_EQ(navigation.requests, (std::vector<int>{0, 1}));
}

TEST_F(PlayerDlgTest, MuteTogglesTheIndicator)
{
    EXPECT_FALSE(dialog->IsMuted());
    SendCommand(dialog.get(), ids::IDC_MUTE);
    EXPECT_TRUE(dialog->IsMuted());
    SendCommand(dialog.get(), ids::IDC_MUTE);
    EXPECT_FALSE(dialog->IsMuted());
}

TEST_F(PlayerDlgTest, DvdMenuWithoutADvdSaysSo)
{
    ScriptedShell shell;
    // The shell has to exist by now: it takes the message box that would otherwise wait for a user
    // and keeps its text.
    SendCommand(dialog.get(), ids::IDC_DVD_MENU);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, QStringLiteral("Please Insert DVD first."));
}

TEST_F(PlayerDlgTest, ClosingShutsDownOnce)
{
    Request(MEDIA_FLASH, Movie(QStringLiteral("c.swf"), 100, 1.0));
    int announced = 0;
    QObject::connect(dialog.get(), &CPlayerDlg::commandReceived, [&](int) { ++announced; });
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    // The player is destroyed during close(), although a movie was still playing.
    EXPECT_EQ(session.mediaPlayer.Get(), nullptr);
    EXPECT_FALSE(dialog->IsPositionTimerRunning());
    // Closing again, and ending the dialog through done(), must find the work finished and leave
    // things as they are.
    dialog->close();
    dialog->done(QDialog::Accepted);
    EXPECT_EQ(session.mediaPlayer.Get(), nullptr);
    // Shutting down does not pass through the window's commands, so the signal must not have been
    // sent.
    EXPECT_EQ(announced, 0);
}

}  // namespace
