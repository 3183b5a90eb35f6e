/*
 * Drives the player widget through its public calls and checks what a host would see: ready state,
 * frame counts, play state, signals, menu actions and painted pixels. The fixture writes small
 * movies into a temporary directory and hands their paths to one player. Loading finishes inside
 * SetMovie, so many tests check right after the call without running the event loop, and the play
 * head has not moved by then. Tests that need it to move wait in the event loop with a time limit,
 * on movies at 100 frames a second to keep the wait short.
 */
#include "platform/flash/FlashPlayer.h"

#include "platform/flash/StageFraming.h"
#include "platform/flash/swf/SwfMovie.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using flash::FlashPlayer;

namespace {

// Global because a Qt message handler is a plain function and cannot capture a test's state. It
// outlives a test, so whoever installs the handler clears it first.
QStringList capturedWarnings;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Messages of other types are dropped, not passed on to the handler that was installed before.
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

// googletest builds a new fixture for each test, so no movie, zoom or play state carries over from
// one test to the next.
class FlashPlayerTest : public testing::Test {
protected:
    // The stage is 200 x 100 pixels with a green background, which the painting test tells apart
    // from the black around it. Writing the same name twice in one test replaces the file.
    QString writeMovie(const QString& name, int frames, double fps, SwfWriter::Compression compression = {})
    {
        SwfWriter writer(200, 100, fps);
        writer.setBackground(0, 128, 0).emptyFrames(frames);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writer.save(path, compression));
        return path;
    }

    // The file is closed when `file` goes out of scope on return, so the bytes are on disk before
    // the caller loads the path.
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Declared before the player, so it is destroyed after it: the movie files are still there
    // while the player shuts down.
    QTemporaryDir dir;
    FlashPlayer player;
};

TEST_F(FlashPlayerTest, NothingLoadedAtFirst)
{
    EXPECT_EQ(player.GetReadyState(), 0);
    EXPECT_EQ(player.GetTotalFrames(), 0);
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.showsMenu());
    EXPECT_FALSE(player.allowsFullScreen());
    EXPECT_EQ(player.framing().mode(), flash::ScaleMode::ShowAll);
}

TEST_F(FlashPlayerTest, LoadingStartsPlayingFromTheFirstFrame)
{
    QSignalSpy frames(&player, &FlashPlayer::frameChanged);
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 340, 12.0, SwfWriter::Compression::Zlib));
    EXPECT_EQ(player.GetReadyState(), 4);
    EXPECT_EQ(player.GetTotalFrames(), 340);
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_TRUE(player.IsPlaying());
    // One signal for frame 0 comes from the load itself. No event loop has run since, so no tick
    // can have added another.
    ASSERT_EQ(frames.count(), 1);
    EXPECT_EQ(frames.first().at(0).toInt(), 0);
}

TEST_F(FlashPlayerTest, PlayPropertyOffLoadsStopped)
{
    // Set before there is a movie: the property is remembered and decides whether the next load
    // starts playing.
    player.SetPlaying(false);
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 10, 12.0));
    EXPECT_EQ(player.GetReadyState(), 4);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(FlashPlayerTest, HttpAndEmptyMovieUnload)
{
    const QString path = writeMovie(QStringLiteral("a.swf"), 10, 12.0);
    for (const char* unload : {"http://", ""}) {
        // Loading again on each round makes the second text unload a real movie, not a player that
        // is already empty. Unloading gives ready state 0, while a load that fails gives 4.
        player.SetMovie(path);
        ASSERT_EQ(player.GetReadyState(), 4);
        player.SetMovie(QString::fromLatin1(unload));
        EXPECT_EQ(player.GetReadyState(), 0) << unload;
        EXPECT_EQ(player.GetTotalFrames(), 0);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.movie(), nullptr);
    }
}

TEST_F(FlashPlayerTest, GotoFrameOnAStoppedMovieJumpsAndStaysStopped)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 20, 12.0));
    player.StopPlay();
    QSignalSpy frames(&player, &FlashPlayer::frameChanged);
    for (const auto& [target, shown] : {std::pair{7L, 7L}, {19L, 19L}, {500L, 19L}, {-1L, 0L}}) {
        player.GotoFrame(target);
        EXPECT_EQ(player.CurrentFrame(), shown) << target;
        EXPECT_FALSE(player.IsPlaying());
    }
    // Four jumps but three signals: 0 to 7, 7 to 19, then 500 is clamped to the last frame, 19,
    // which is already shown, and -1 is clamped to 0.
    EXPECT_EQ(frames.count(), 3);
}

TEST_F(FlashPlayerTest, GotoFrameThenPlayContinuesFromThere)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 20, 100.0));
    player.StopPlay();
    player.GotoFrame(10);
    player.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.CurrentFrame() > 10; }, 2000));
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(FlashPlayerTest, AMovieLoadedIntoLevelZeroIsTheMovieFromThenOn)
{
    // The child's 8 frames against the main movie's 3 let the total frame count tell which movie
    // is in level 0.
    SwfWriter child(200, 100, 30.0);
    child.emptyFrames(8);
    writeBytes(QStringLiteral("child.swf"), child.bytes());
    // loadMovieNum("child.swf", 0); stop()
    SwfWriter main(200, 100, 100.0);
    // The first frame carries the actions and the two empty ones below bring the main movie to 3
    // frames.
    main.tag(12, assembleActions(QStringLiteral("getURL \"child.swf\", \"_level0\"\nstop\n"))).showFrame();
    main.emptyFrames(2);
    QSignalSpy totals(&player, &FlashPlayer::totalFramesChanged);
    player.SetMovie(writeBytes(QStringLiteral("main.swf"), main.bytes()));
    // The replacement does not happen inside SetMovie: the total is still the main movie's here,
    // and the change to 8 comes once the event loop runs.
    EXPECT_EQ(player.GetTotalFrames(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.GetTotalFrames() == 8; }, 2000));
    // The spy was there before SetMovie, so a count of one also shows that loading the main movie
    // does not emit this signal.
    ASSERT_EQ(totals.count(), 1);
    EXPECT_EQ(totals.first().at(0).toLongLong(), 8);
    // The transport moves through the new movie's frames.
    player.StopPlay();
    // 500 is now clamped to 7, the last of the child's 8 frames. The last jump goes back to frame
    // 2 so that playing on has frames ahead of it.
    for (const auto& [target, shown] : {std::pair{5L, 5L}, {500L, 7L}, {2L, 2L}}) {
        player.GotoFrame(target);
        EXPECT_EQ(player.CurrentFrame(), shown) << target;
    }
    player.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.CurrentFrame() > 3; }, 2000)) << "it plays on past the first movie's end";
}

TEST_F(FlashPlayerTest, LoopOffEndsAtTheLastFrame)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 5, 100.0, SwfWriter::Compression::Lzma));
    player.SetLoop(false);
    // Created after the load, so the signal for frame 0 is not in the list.
    QSignalSpy frames(&player, &FlashPlayer::frameChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 3000));
    EXPECT_EQ(player.CurrentFrame(), 4);
    std::vector<long> seen;
    for (const auto& args : frames)
        seen.push_back(args.at(0).toLongLong());
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3, 4, 4}));  // the last one: the end reached
}

TEST_F(FlashPlayerTest, LoopOnByDefaultWraps)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 3, 100.0));
    QSignalSpy frames(&player, &FlashPlayer::frameChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 4; }, 3000));
    // After the load the signals are 1, 2, 0, 1, so the third one, at index 2, is the wrap to the
    // first frame.
    EXPECT_EQ(frames.at(2).at(0).toInt(), 0);
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(FlashPlayerTest, DamagedMovieLoadsAsNoFramesAndSaysWhyOnce)
{
    // A compressed movie's 8-byte header followed by 8 bytes that are no zlib stream. The length
    // is passed because the header holds zero bytes, which would end a C string early.
    const QString path = writeBytes(QStringLiteral("broken.swf"), QByteArray("CWS\x08\x40\x00\x00\x00garbage!", 16));
    capturedWarnings.clear();
    // The handler is in place just for the load and the previous one is put back before the
    // checks, so what they print goes its usual way.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    player.SetMovie(path);
    qInstallMessageHandler(previous);

    // A movie that cannot be read still counts as loaded, with no frames, so a host waiting for
    // state 4 does not wait forever.
    EXPECT_EQ(player.GetReadyState(), 4);
    EXPECT_EQ(player.GetTotalFrames(), 0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), 0);
    // With no frames there is nothing to play or jump to, so both calls leave the player stopped
    // at frame 0.
    player.Play();
    player.GotoFrame(3);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), 0);
    ASSERT_EQ(capturedWarnings.size(), 1);
    EXPECT_TRUE(capturedWarnings.first().startsWith(path));
    EXPECT_TRUE(capturedWarnings.first().contains(QLatin1String("zlib")));
    EXPECT_FALSE(capturedWarnings.first().contains(u'\n'));
}

TEST_F(FlashPlayerTest, MissingFileAndRemoteMovieEndAtOnce)
{
    for (const QString& path : {dir.filePath(QStringLiteral("absent.swf")), QStringLiteral("http://example.org/a.swf")}) {
        player.SetMovie(path);
        EXPECT_EQ(player.GetReadyState(), 4) << path.toStdString();
        EXPECT_EQ(player.GetTotalFrames(), 0);
        EXPECT_FALSE(player.IsPlaying());
    }
}

TEST_F(FlashPlayerTest, FileUrlLoads)
{
    // The space in the name checks that the URL is turned back into the right local path.
    const QString path = writeMovie(QStringLiteral("url movie.swf"), 4, 12.0);
    player.SetMovie(QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(player.GetTotalFrames(), 4);
}

TEST_F(FlashPlayerTest, PaintsTheBackgroundInTheStageAndBlackAround)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 2, 12.0));
    player.resize(400, 100);  // a 200 x 100 stage shown whole: bars left and right
    // At scale 1 the 200 pixel wide stage is centred in 400, covering x from 100 to 300. So x = 50
    // and x = 350 fall in the bars and x = 200 in the stage.
    QImage image = player.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(200, 50), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(350, 50), QColor(Qt::black));

    // Mode 2 stretches the stage over the whole widget, so even x = 5 shows the background.
    player.SetScaleMode(2);
    image = player.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 50), QColor(0, 128, 0));

    player.SetScale(QStringLiteral("NoScale"));
    // Unscaled, the stage covers y from 100 to 200 of the 300, which leaves y = 50 black.
    player.resize(400, 300);
    image = player.grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 150), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(200, 50), QColor(Qt::black));
}

TEST_F(FlashPlayerTest, ZoomAndScaleReachTheFraming)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 2, 12.0));
    player.SetScale(QStringLiteral("%150"));
    EXPECT_DOUBLE_EQ(player.framing().magnification(), 1.5);
    player.Zoom(50);
    // Zoom takes a percentage of the stage to show: 50 doubles the size, and 1.5 x 100 / 50 = 3.
    // Zoom 0 drops the zoom and leaves the 150 percent scale.
    EXPECT_DOUBLE_EQ(player.framing().magnification(), 3.0);
    player.Zoom(0);
    EXPECT_DOUBLE_EQ(player.framing().magnification(), 1.5);
    player.Zoom(50);
    player.SetMovie(writeMovie(QStringLiteral("b.swf"), 2, 12.0));
    EXPECT_DOUBLE_EQ(player.framing().magnification(), 1.5);  // a new movie drops the zoom, not the scale
}

TEST_F(FlashPlayerTest, PropertiesAreKept)
{
    player.SetMenu(false);
    EXPECT_FALSE(player.showsMenu());
    player.SetAllowFullScreen(QStringLiteral("true"));
    EXPECT_TRUE(player.allowsFullScreen());
    player.SetAllowFullScreen(QStringLiteral("false"));
    EXPECT_FALSE(player.allowsFullScreen());
}

TEST_F(FlashPlayerTest, PlayerMenuDrivesThePlayer)
{
    player.SetMovie(writeMovie(QStringLiteral("a.swf"), 10, 12.0));
    player.StopPlay();
    player.GotoFrame(5);
    // Created without a parent, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(player.createPlayerMenu(nullptr));
    auto action = [&](const char* text) {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(text))
                return a;
        ADD_FAILURE() << text;
        // A missing entry fails the test but still returns an action, owned by the menu, so the
        // trigger() that follows has no null pointer to call.
        return new QAction(menu.get());
    };
    action("Zoom In")->trigger();
    EXPECT_DOUBLE_EQ(player.framing().magnification(), 2.0);
    action("Forward")->trigger();
    EXPECT_EQ(player.CurrentFrame(), 6);
    // Forward went from 5 to 6, so two steps back end at 4.
    action("Back")->trigger();
    action("Back")->trigger();
    EXPECT_EQ(player.CurrentFrame(), 4);
    action("Rewind")->trigger();
    EXPECT_EQ(player.CurrentFrame(), 0);
    action("Play")->trigger();
    EXPECT_TRUE(player.IsPlaying());
    action("Loop")->trigger();
    action("Show All")->trigger();
    EXPECT_DOUBLE_EQ(player.framing().magnification(), 1.0);
}

TEST_F(FlashPlayerTest, RightClicksAreLeftToTheOwner)
{
    player.SetMenu(false);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&player, &press);
    // An event left unaccepted goes on to the parent widget in Qt, which is how the owner gets to
    // show a menu of its own. This holds for the press and for the context menu event.
    EXPECT_FALSE(press.isAccepted());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), player.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&player, &menu);
    EXPECT_FALSE(menu.isAccepted());
}

}  // namespace
