// A scripted movie in the player's own window: a preloader, the show, a
// stop() and a replay button on the last frame, a clip animating on the
// stopped root; the counter, the seek slider and bookmarks drive it.

#include "app/PlayerSession.h"
#include "core/AppMessage.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "res/CommandIds.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"
#include "tests/support/WaitUntil.h"
#include "ui/bookmarks/CBookmarkListview.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/CVideoView.h"
#include "ui/main/RidoraStatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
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

class ScriptedMovieWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        session.settings.tempPath = dir.path();
        session.settings.noCheckUpgrade = 1;
        dialog = std::make_unique<CPlayerDlg>(session.settings, session.saveSettings, session.mediaPlayer,
                                              session.switchingMedia, session.windowMagnet);
        bookmarks = std::make_unique<CBookmarkListview>(session.mediaPlayer);
        dialog->AttachPlaylist({nullptr, &navigation, nullptr, bookmarks.get()});
        dialog->show();
        QCoreApplication::processEvents();
        path = dir.filePath(QStringLiteral("replay.swf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(replayMovie());
    }

    void TearDown() override
    {
        dialog.reset();
    }

    flash::FlashPlayer& Flash() { return dialog->VideoView()->FlashControl(); }
    CTrackBar* Seek() const { return static_cast<CTrackBar*>(dialog->Control(ids::IDC_SEEK_SLIDER)); }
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

    QTemporaryDir dir;
    PlayerSession session;
    NavigationCounter navigation;
    std::unique_ptr<CBookmarkListview> bookmarks;
    std::unique_ptr<CPlayerDlg> dialog;
    QString path;
};

TEST_F(ScriptedMovieWindowTest, StopsOnItsLastFrameUntilTheReplayButtonIsClicked)
{
    SendAppMessage(dialog.get(), WM_PLAY_REQUEST, MEDIA_FLASH, 0, path);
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
    SendAppMessage(dialog.get(), WM_PLAY_REQUEST, MEDIA_FLASH, 0, path);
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

}  // namespace
