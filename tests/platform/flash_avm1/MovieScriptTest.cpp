// Scripts in whole movies: frame order, nested clips, gotos, limits, and the
// player widget running a movie with a preloader, a stop and a replay button.

#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/FlashPlayer.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace SwfTagBuilder;

// Builds small SWF movies in memory from assembled ActionScript and hand-made tags, then checks
// what their scripts trace and where the root timeline ends up. Most tests step a TracedMovie:
// run(n) plays the first frame and then n more steps, and lines collects the trace output. The
// fixture at the end saves its movie to a file and plays it in a FlashPlayer widget with synthetic
// mouse events. SWF coordinates are twips, 20 to a pixel, so sizes given in pixels are multiplied
// by px.
constexpr int px = 20;

Tag doAction(const QString& source)
{
    return {DoAction, assembleActions(source)};
}

// The bounds passed to body() repeat the drawn rectangle, so the two must change together; the
// default size of 50 becomes 1000 twips.
QByteArray square(uint16_t id, int size = 50)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(QColor(0, 0, 255))).rect(0, 0, size * px, size * px);
    return shape.body(id, 0, size * px, 0, size * px);
}

// PlaceObject2 with a name.
QByteArray placeNamed(uint16_t depth, uint16_t character, const QString& name)
{
    // The fields follow in the order PlaceObject2 fixes: flags, depth, character, name. Numbers
    // are little-endian, so depth 1 is written 01 00. No matrix flag is set, so the character
    // lands unscaled at the origin.
    QByteArray body;
    body.append(static_cast<char>(0x22));  // has name, has character
    body.append(static_cast<char>(depth & 0xFF));
    body.append(static_cast<char>(depth >> 8));
    body.append(static_cast<char>(character & 0xFF));
    body.append(static_cast<char>(character >> 8));
    body.append(name.toUtf8());
    body.append('\0');
    return body;
}

// Inside a clip _currentframe resolves to the clip's own timeline, and it counts from 1.
const char* const kTraceFrame = "push \"_currentframe\"\ngetVariable\ntrace";

TEST(MovieScript, AClipAnimatesAndScriptsOnAStoppedRoot)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DefineSprite, sprite(1, {{doAction(kTraceFrame)}, {doAction(kTraceFrame)}, {doAction(kTraceFrame)}}));
    swf.tag(PlaceObject2, placeNamed(1, 1, QStringLiteral("clip")));
    swf.tag(DoAction, assembleActions("stop\npush \"root\"\ntrace"));
    swf.showFrame();
    swf.emptyFrames(4);
    TracedMovie movie(swf.bytes());
    movie.run(4);
    // The first frame gives "root" and "1", and the four steps give 2, 3 and, after the wrap, 1,
    // 2. The root's script runs ahead of the clip's although the clip is placed by an earlier tag.
    EXPECT_EQ(movie.lines, (QStringList{"root", "1", "2", "3", "1", "2"}));
    // currentFrame() counts from 0, unlike _currentframe in the scripts.
    EXPECT_EQ(movie.running().currentFrame(), 0);
}

TEST(MovieScript, ANestedClipControlsTheRoot)
{
    SwfWriter swf(100, 100, 12.0, 7);
    // The clip keeps _parent in register 1, then calls gotoAndStop(3) on it. callMethod wants the
    // arguments pushed first, then their count, the object and the method name.
    swf.tag(DefineSprite, sprite(1, {{doAction("push \"_parent\"\ngetVariable\nstoreRegister 1\npop\npush 3, 1, r:1, \"gotoAndStop\"\ncallMethod\npop")}}));
    swf.tag(PlaceObject2, placeNamed(1, 1, QStringLiteral("clip")));
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"frame 2\"\ntrace"));
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"frame 3\"\ntrace"));
    swf.showFrame();
    swf.emptyFrames(2);
    TracedMovie movie(swf.bytes());
    movie.run(3);
    // Frame 2 traces nothing because the clip's call moves the root straight from frame 1 to 3.
    // Stopped there, the root runs that frame's script once, however many steps follow.
    EXPECT_EQ(movie.lines, (QStringList{"frame 3"}));
    EXPECT_EQ(movie.running().currentFrame(), 2);
    EXPECT_FALSE(movie.running().isPlaying());
}

TEST(MovieScript, AGotoDuringActionsRunsTheTargetFrameAfterTheBlock)
{
    SwfWriter swf(100, 100, 12.0, 7);
    // The gotoFrame action counts from 0, so 2 means the third frame. The block still finishes,
    // which is why its trace comes before that of the target.
    swf.tag(DoAction, assembleActions("gotoFrame 2\npush \"after the goto\"\ntrace"));
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"frame 2\"\ntrace"));
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"frame 3\"\ntrace\nstop"));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    // No further step is needed: the target frame's script runs as part of the first frame's
    // actions.
    movie.run(0);
    EXPECT_EQ(movie.lines, (QStringList{"after the goto", "frame 3"}));
}

TEST(MovieScript, InitActionsRunBeforeTheFramesActionsAndOnce)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DefineSprite, sprite(1, {{}}));
    QByteArray init;
    // A DoInitAction body starts with the little-endian id of the sprite it belongs to, here 1,
    // followed by the actions.
    init.append('\1');
    init.append('\0');
    init.append(assembleActions("push \"init\"\ntrace"));
    swf.tag(DoAction, assembleActions("push \"frame\"\ntrace"));
    // Written after the DoAction tag on purpose, so that "init" can come first only if init
    // actions are run ahead of frame actions, not in tag order.
    swf.tag(DoInitAction, init);
    swf.showFrame();
    swf.emptyFrames(1);
    TracedMovie movie(swf.bytes());
    // Three steps over two frames visit 1, 2, 1, 2, so "frame" is traced twice while the init
    // actions are not repeated.
    movie.run(3);
    EXPECT_EQ(movie.lines, (QStringList{"init", "frame", "frame"}));
}

TEST(MovieScript, ClipEventsAndOnEnterFrame)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DefineSprite, sprite(1, {{}}));
    swf.tag(PlaceObject2, placeNamed(1, 1, QStringLiteral("clip")));
    swf.tag(DoAction, assembleActions(R"(
stop
push "clip"
getVariable
push "onEnterFrame"
function () {
push "enterFrame"
trace
}
setMember
)"));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(2);
    // The handler is set during the first frame and is first called on the step after it, so two
    // steps give two calls. The stopped root does not hold them back.
    EXPECT_EQ(movie.lines, (QStringList{"enterFrame", "enterFrame"}));
}

TEST(MovieScript, ARunawayScriptIsStoppedAndTheMovieGoesOn)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DoAction, assembleActions("loop:\njump loop"));
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"next frame\"\ntrace\nstop"));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    // Has to be set before run(), which enters the endless loop; a short limit also keeps the test
    // quick.
    movie.interpreter().setScriptTimeLimit(std::chrono::milliseconds(200));
    QStringList warnings;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture the list
    // and reaches it through this static pointer instead.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *sink << text; });
    movie.run(1);
    // The old handler goes back before the checks, since a failing ASSERT would return from the
    // test and leave this one installed.
    qInstallMessageHandler(previous);
    EXPECT_EQ(movie.lines, (QStringList{"next frame"}));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1String("stopped")));
}

TEST(MovieScript, RecursionDeeperThan256CallsStopsTheScript)
{
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *sink << text; });
    // f calls itself with n + 1 and has no end condition, so only the depth limit can stop it.
    const QStringList lines = traceOf(R"(
function f(n) {
push "n"
getVariable
push 1
add2
push 1, "f"
callFunction
return
}
push 0, 1, "f"
callFunction
pop
push "not reached"
trace
)");
    qInstallMessageHandler(previous);
    // The limit ends the whole script, not just the innermost call: had f merely returned, "not
    // reached" would have been traced.
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1String("256")));
}

TEST(MovieScript, TheHeapDoesNotGrowWhileAMovieMakesGarbage)
{
    // Every frame makes a thousand objects that point at each other.
    SwfWriter swf(100, 100, 12.0, 7);
    // Each object stores itself as its member "self", a cycle that reference counts alone would
    // never free. Register 1 is overwritten on the next round, which leaves the former object as
    // garbage.
    swf.tag(DoAction, assembleActions(R"(
push "i", 0
setVariable
loop:
push "a", 0
initObject
storeRegister 1
pop
push r:1, "self", r:1
setMember
push "i", "i"
getVariable
increment
setVariable
push "i"
getVariable
push 1000
less2
if loop
)"));
    swf.showFrame();
    swf.emptyFrames(1);
    TracedMovie movie(swf.bytes());
    // The script sits on the first of two frames, so it runs on every second step: 40 steps make
    // 21 runs and about 21000 objects, and the next 200 steps about 100000 more.
    movie.run(40);
    const size_t early = movie.interpreter().heap().size();
    movie.run(200);
    // Taking the larger of the early size and kFirstCollection keeps the bound reasonable when the
    // early count happens to fall just after a collection.
    EXPECT_LT(movie.interpreter().heap().size(), 3 * std::max<size_t>(early, flash::avm1::Heap::kFirstCollection));
}

// The player widget with a movie people make: a preloader loop on frames 1
// and 2, the show on frames 3 and 4, a stop and a replay button on the last.
class FlashPlayerWithScripts : public testing::Test {
protected:
    static QByteArray showMovie()
    {
        SwfWriter swf(100, 100, 30.0, 6);
        swf.tag(32, square(1));
        QByteArray button;
        button.append('\2');
        button.append('\0');  // id 2
        button.append('\0');  // not a menu
        // One button record: the flags 0x0F show the shape in the up, over, down and hit-test
        // states, then come character 1, depth 1, a neutral matrix and a colour transform whose
        // 256 means a factor of 1. The zero byte ends the record list.
        const QByteArray records = [] {
            SwfBitWriter w;
            w.u8(0x0F);
            w.u16(1);
            w.u16(1);
            w.bytes(matrix(QTransform()));
            w.bytes(colorTransform(256, 256, 256, 256));
            w.u8(0);
            return w.data();
        }();
        // gotoFrame2 takes its frame from the stack and counts from 1, unlike gotoFrame, so this
        // restarts at the first frame.
        const QByteArray replay = assembleActions("push 1\ngotoFrame2 play");
        // The offset to the button's actions is counted from the offset field itself, so its own
        // two bytes are added to the length of the records.
        const int offset = 2 + static_cast<int>(records.size());
        button.append(static_cast<char>(offset & 0xFF));
        button.append(static_cast<char>(offset >> 8));
        button.append(records);
        button.append('\0');
        button.append('\0');               // the last condition: size 0
        button.append(static_cast<char>(0x08));  // over down to over up: a release
        button.append('\0');
        button.append(replay);
        swf.tag(DefineButton2, button);
        swf.tag(DoAction, assembleActions("push \"loading\"\ntrace"));
        swf.showFrame();
        // With all four frames loaded, 4 < 4 is false, "not" makes it true, and the jump to
        // "loaded" lets the timeline run on to the show.
        swf.tag(DoAction, assembleActions(R"(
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
        swf.tag(DoAction, assembleActions("push \"show\"\ntrace"));
        swf.showFrame();
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
        swf.tag(DoAction, assembleActions("stop\npush \"the end\"\ntrace"));
        swf.showFrame();
        return swf.bytes();
    }
};

TEST_F(FlashPlayerWithScripts, PreloaderThenStopOnTheLastFrameThenReplay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.swf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(showMovie());
    file.close();

    flash::FlashPlayer player;
    player.resize(200, 200);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    player.SetMovie(path);
    // Playing ends only at the "stop" on the last frame; four frames at 30 a second need far less
    // than the 3000 ms allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 3000));
    EXPECT_EQ(player.CurrentFrame(), 3);

    // A click on the button: down and up over it.
    const QPoint over = player.stageToView().map(QPointF(25 * px, 25 * px)).toPoint();
    // The pointer has to be over the button before the press, because the replay action is bound
    // to the change from over-down to over-up.
    QTest::mouseMove(&player, over);
    QTest::mousePress(&player, Qt::LeftButton, {}, over);
    QTest::mouseRelease(&player, Qt::LeftButton, {}, over);
    // Checked without waiting in between, so the button's action must have run by the time the
    // release event returns.
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 3000));
    EXPECT_EQ(player.CurrentFrame(), 3);
}

}  // namespace
