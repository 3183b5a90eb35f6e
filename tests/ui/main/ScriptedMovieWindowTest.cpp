// A scripted movie in the player's own window: a preloader, the show, a
// stop() and a replay button on the last frame, a clip animating on the
// stopped root; the counter, the seek slider and bookmarks drive it.

#include "core/AppMessage.h"
#include "engine/CMediaPlayer.h"
#include "res/CommandIds.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfInteractiveMovies.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/PlayerWindowTest.h"
#include "ui/bookmarks/CBookmarkListview.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/RidoraStatus.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SwfInteractive;

constexpr int kLastFrame = 11;

// Twelve frames at 10 fps: a preloader loop on frames 0 and 1, the show, and
// on the last frame a replay button (0,0 to 50,50 px), a clip stepping
// across the stage and stop().
QByteArray replayMovie()
{
    SwfWriter swf(200, 200, 10.0, 7);
    swf.tag(32, square(1, 50, Qt::blue));
    swf.tag(32, square(2, 50, Qt::red));
    std::vector<std::vector<SwfTagBuilder::Tag>> steps;
    for (int i = 0; i < 4; ++i)
        steps.push_back({{26, SwfTagBuilder::placeObject2({.depth = 1, .character = 2, .matrix = QTransform::fromTranslate(i * 400, 0),
                                                           .move = i > 0})}});
    swf.tag(39, SwfTagBuilder::sprite(3, steps));
    swf.tag(34, button(4, 1, 1, {{0x08, 0, assembleActions("push 1\ngotoFrame2 play")}}));
    swf.showFrame();
    swf.tag(12, assembleActions(R"(
push "_framesloaded"
getVariable
push "_totalframes"
getVariable
less2
not
if loaded
gotoFrame2 play
loaded:
)"));
    swf.showFrame();
    swf.emptyFrames(kLastFrame - 2);
    swf.tag(26, placeNamed(1, 4, QStringLiteral("replay")));
    swf.tag(26, placeNamed(2, 3, QStringLiteral("spinner"), 0, 100));
    swf.tag(12, assembleActions("stop"));
    swf.showFrame();
    return swf.bytes();
}

class ScriptedMovieWindowTest : public PlayerWindowTest {
protected:
    void SetUp() override
    {
        PlayerWindowTest::SetUp();
        bookmarks = std::make_unique<CBookmarkListview>(session.mediaPlayer);
        dialog->AttachPlaylist({nullptr, &navigation, nullptr, bookmarks.get()});
        ShowWindow();
        path = dir.filePath(QStringLiteral("replay.swf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(replayMovie());
    }

    // Saves `swf` beside the replay movie and plays it in the window, as a playlist item would.
    void Play(const QString& name, const QByteArray& swf)
    {
        const QString moviePath = dir.filePath(name);
        QFile file(moviePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(swf);
        file.close();
        PlayFlash(moviePath);
        ASSERT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING);
        ASSERT_TRUE(WaitUntil([this] { return !Flash().IsPlaying(); }, 3000)) << "the movie stops itself";
    }
    // Typed on the window, as the keyboard sends it there.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(dialog->windowHandle(), *c);
    }
    void ClickOnStage(double xPx, double yPx)
    {
        const QPoint at = viewPoint(Flash(), xPx, yPx);
        QTest::mouseMove(&Flash(), at);
        QTest::mouseClick(&Flash(), Qt::LeftButton, {}, at);
    }
    QString Counter() const { return dialog->StatusPanel()->CounterText(); }
    bool StoppedOnTheLastFrame()
    {
        return WaitUntil([this] { return Flash().CurrentFrame() == kLastFrame && !Flash().IsPlaying(); }, 5000);
    }

    // Stands in for the playlist view: counts its navigation requests.
    class NavigationCounter : public QObject {
    public:
        bool event(QEvent* event) override
        {
            if (event->type() != AppMessageEvent::eventType())
                return QObject::event(event);
            if (static_cast<AppMessageEvent*>(event)->message == WM_PLAYLIST_NAVIGATE)
                ++requests;
            return true;
        }
        int requests = 0;
    };

    NavigationCounter navigation;
    std::unique_ptr<CBookmarkListview> bookmarks;
    QString path;
};

TEST_F(ScriptedMovieWindowTest, StopsOnItsLastFrameUntilTheReplayButtonIsClicked)
{
    PlayFlash(path);
    ASSERT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING);
    ASSERT_TRUE(StoppedOnTheLastFrame());

    // Stopped by its script, the movie waits: it is not over, and the playlist is not asked for the next.
    QTest::qWait(500);
    EXPECT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING);
    EXPECT_TRUE(session.mediaPlayer.Get()->HasMedia());
    EXPECT_EQ(navigation.requests, 0);
    EXPECT_EQ(Counter(), QStringLiteral("%1 / %2").arg(kLastFrame).arg(kLastFrame + 1));

    // The clip on the stopped root goes on stepping.
    const QImage before = Flash().grab().toImage();
    QTest::qWait(250);
    EXPECT_NE(Flash().grab().toImage(), before);

    // A click on the replay button plays the movie again, to its stop.
    const QPoint button = Flash().stageToView().map(QPointF(25 * 20, 25 * 20)).toPoint();
    QTest::mouseMove(&Flash(), button);
    EXPECT_EQ(Flash().cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&Flash(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(Flash().IsPlaying());
    EXPECT_LT(Flash().CurrentFrame(), kLastFrame);
    ASSERT_TRUE(StoppedOnTheLastFrame());
    EXPECT_EQ(navigation.requests, 0);
}

TEST_F(ScriptedMovieWindowTest, TheSeekSliderAndBookmarksMoveAScriptedMovie)
{
    PlayFlash(path);
    ASSERT_TRUE(StoppedOnTheLastFrame());
    EXPECT_TRUE(WaitUntil([this] { return Seek()->value() == kLastFrame; }, 1000)) << "the slider follows to the stop";

    Seek()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(session.mediaPlayer.Get()->CurrentFlashFrame(), 0);
    EXPECT_TRUE(Flash().IsPlaying());
    ASSERT_TRUE(StoppedOnTheLastFrame());

    bookmarks->AddBookmark(5, QStringLiteral("five"));
    bookmarks->GoToBookmark(0);
    EXPECT_EQ(session.mediaPlayer.Get()->CurrentFlashFrame(), 5);
    ASSERT_TRUE(WaitUntil([this] { return Seek()->value() >= 5; }, 3000));
    ASSERT_TRUE(StoppedOnTheLastFrame());
    EXPECT_EQ(navigation.requests, 0);
}

// The interactive movies of the player widget's tests, in the whole window:
// its shortcuts, menus and focus rules around the picture.

TEST_F(ScriptedMovieWindowTest, AMenuOfRolloverButtons)
{
    Play(QStringLiteral("menu.swf"), menuMovie());
    ASSERT_EQ(Flash().CurrentFrame(), 0);
    QTest::mouseMove(&Flash(), viewPoint(Flash(), 30, 80));
    EXPECT_TRUE(isRed(colourAt(Flash(), 30, 80)));
    EXPECT_TRUE(isBlue(colourAt(Flash(), 30, 30)));
    EXPECT_EQ(Flash().cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&Flash(), viewPoint(Flash(), 150, 150));
    EXPECT_TRUE(isBlue(colourAt(Flash(), 30, 80)));

    ClickOnStage(30, 80);
    EXPECT_EQ(Flash().CurrentFrame(), 2);
    EXPECT_TRUE(WaitUntil([this] { return Counter() == QStringLiteral("2 / 4"); }, 2000)) << Counter().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(Flash().CurrentFrame(), 2) << "the page waits for the person";
    EXPECT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING);
    EXPECT_EQ(navigation.requests, 0);
}

TEST_F(ScriptedMovieWindowTest, AKeyboardGameTakesTheArrowsFromTheWindowsShortcuts)
{
    Play(QStringLiteral("game.swf"), gameMovie());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_EQ(heroAt(Flash(), 110), 0);

    // A click gives the picture the focus; the right arrow walks the hero
    // instead of fast-forwarding, the up arrow makes it jump instead of
    // turning the volume up.
    ClickOnStage(150, 20);
    ASSERT_TRUE(Flash().hasFocus());
    const int volume = dialog->VolumeSliderPosition();
    QTest::keyPress(dialog->windowHandle(), Qt::Key_Right);
    QTest::qWait(300);
    QTest::keyRelease(dialog->windowHandle(), Qt::Key_Right);
    const std::optional<int> walked = heroAt(Flash(), 110);
    ASSERT_TRUE(walked.has_value());
    EXPECT_GE(*walked, 30);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(heroAt(Flash(), 10), walked);
    EXPECT_EQ(dialog->VolumeSliderPosition(), volume);
    EXPECT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING);
}

TEST_F(ScriptedMovieWindowTest, AQuizTypedIntoItsInputFields)
{
    Play(QStringLiteral("quiz.swf"), quizMovie());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ClickOnStage(40, 20);
    Type("Paris");
    ClickOnStage(40, 60);
    Type("5");
    EXPECT_EQ(Flash().CurrentFrame(), 0) << "a wrong answer keeps the quiz open";
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
    Type("4");
    EXPECT_EQ(Flash().CurrentFrame(), 1);
    EXPECT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING) << "typing is not the window's Space or F";
    EXPECT_FALSE(session.mediaPlayer.Get()->IsFullScreen());
}

// fscommand("fullscreen", "true") on the first frame; a click on the button
// (40 px at 0,0) says fscommand("quit").
QByteArray fsCommandMovie()
{
    SwfWriter swf(200, 200, 12.0, 7);
    swf.tag(32, square(1, 40, Qt::blue));
    swf.tag(34, button(2, 1, 1, {{0x08, 0, assembleActions("getURL \"FSCommand:quit\", \"\"")}}));
    swf.tag(26, placeNamed(1, 2, QStringLiteral("quit")));
    swf.tag(12, assembleActions("getURL \"FSCommand:exec\", \"sh\"\ngetURL \"FSCommand:fullscreen\", \"true\"\nstop"));
    swf.showFrame();
    return swf.bytes();
}

TEST_F(ScriptedMovieWindowTest, AMoviesFullScreenAndQuitReachTheWindow)
{
    Play(QStringLiteral("kiosk.swf"), fsCommandMovie());
    EXPECT_TRUE(WaitUntil([this] { return session.mediaPlayer.Get()->IsFullScreen(); }, 2000));
    ClickOnStage(20, 20);
    EXPECT_TRUE(WaitUntil([this] { return !session.mediaPlayer.Get()->HasMedia(); }, 2000)) << "quit closes the movie";
    EXPECT_EQ(Flash().GetReadyState(), 0);
}

}  // namespace
