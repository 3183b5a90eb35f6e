// What a movie asks of the player: web pages (only during a click),
// fscommands (only those the player obeys), the mouse wheel and the view's
// size; and how a Date reads in text.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/FlashPlayer.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/player/RunningMovie.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace script;
using namespace SwfInteractive;

using SwfTagBuilder::DoAction;
using SwfTagBuilder::DefineShape3;
using SwfTagBuilder::DefineSprite;
using SwfTagBuilder::PlaceObject2;

// A 200 px stage with clip "a" (a 100 px square at 0,0) and `script` on the first of `frames` frames.
QByteArray stageWith(const QString& script, int frames = 1)
{
    SwfWriter swf(200, 200, 12.0, 7);
    swf.tag(DefineShape3, square(1, 100, Qt::blue));
    // The shape is wrapped in a sprite because scripts need a movie clip to hang handlers on; a
    // bare shape has no name or members to reach.
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    swf.tag(PlaceObject2, placeNamed(1, 2, QStringLiteral("a")));
    swf.tag(DoAction, assembleActions(script));
    swf.showFrame();
    // The default of one frame adds none here; a movie with more frames loops unless its script
    // stops it.
    swf.emptyFrames(frames - 1);
    return swf.bytes();
}

QString getUrl(const QString& url, const QString& window = {})
{
    // Both texts go between quotes as they are, so neither may contain a quote. For an FSCommand
    // the second one carries the command's argument instead of a window name.
    return QStringLiteral("getURL \"%1\", \"%2\"\n").arg(url, window);
}

// A player showing `swf` (saved in `dir`) at 200 x 200.
void show(flash::FlashPlayer& player, const QTemporaryDir& dir, const QByteArray& swf)
{
    const QString path = dir.filePath(QStringLiteral("movie.swf"));
    QFile file(path);
    // A failing ASSERT returns from show() only, not from the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(swf);
    // Closing flushes the bytes to disk before SetMovie opens the same path.
    file.close();
    player.resize(200, 200);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    player.SetMovie(path);
}

TEST(PlayerRequests, WebPagesOpenOnlyDuringAClick)
{
    ScriptedShell shell;
    QTemporaryDir dir;
    // On load, and every frame: asked without a click. On a press of "a": asked during one.
    const QString onPress = QStringLiteral("push \"a\"\ngetVariable\npush \"onPress\"\nfunction () {\n")
                            + getUrl("https://example.com/clicked") + getUrl("javascript:alert(1)") + getUrl("ftp://example.com/f")
                            + getUrl("file:///etc/passwd") + QStringLiteral("push \"http://example.com/second\", \"_blank\"\ngetURL2 0x01\n")
                            + QStringLiteral("}\nsetMember\n");
    // This handler goes on asking for a page on every step, before and after the click, so neither
    // wait may let one of its requests through.
    const QString everyFrame = QStringLiteral("push \"_root\"\ngetVariable\npush \"onEnterFrame\"\nfunction () {\n")
                               + getUrl("http://example.com/frame") + QStringLiteral("}\nsetMember\n");
    flash::FlashPlayer player;
    show(player, dir, stageWith(getUrl("http://example.com/load", "_blank") + onPress + everyFrame));
    // At 12 frames a second 200 ms covers about two steps, enough for both the load request and
    // onEnterFrame to have asked.
    QTest::qWait(200);
    EXPECT_TRUE(shell.openedUrls.empty());

    // The middle of the 100 px square, in twips, mapped to widget pixels.
    const QPoint onA = player.stageToView().map(QPointF(50 * 20, 50 * 20)).toPoint();
    QTest::mouseMove(&player, onA);
    QTest::mouseClick(&player, Qt::LeftButton, {}, onA);
    QTest::qWait(200);
    // The press handler makes five requests. Only the https and http ones open, in the order
    // asked; javascript, ftp and file are refused even during a click. getURL and getURL2 are
    // treated alike.
    EXPECT_EQ(shell.openedUrls, (std::vector<QUrl>{QUrl("https://example.com/clicked"), QUrl("http://example.com/second")}));
}

TEST(PlayerRequests, OnlyThePlayersOwnFsCommandsReachIt)
{
    QTemporaryDir dir;
    // Eight commands, five of which are known. exec, launch and save must vanish without a signal,
    // and the prefix and the command are matched whatever their case.
    const QString commands = getUrl("FSCommand:exec", "rm -rf ~") + getUrl("FSCommand:fullscreen", "true")
                             + getUrl("FSCommand:allowscale", "false") + getUrl("FSCommand:showmenu", "false")
                             + getUrl("FSCommand:trapallkeys", "true") + getUrl("FSCommand:launch", "x")
                             + getUrl("fscommand:QUIT") + getUrl("FSCommand:save", "a.txt");
    flash::FlashPlayer player;
    // The spy is attached before show(), since the commands sit on the first frame and are sent
    // while the movie is being set.
    QSignalSpy spy(&player, &flash::FlashPlayer::fsCommand);
    show(player, dir, stageWith(commands));
    QStringList heard;
    for (const QList<QVariant>& signal : spy)
        heard << signal.at(0).toString() + QLatin1Char('=') + signal.at(1).toString();
    // The signal carries the name in lower case, so QUIT arrives as "quit", here with an empty
    // argument.
    EXPECT_EQ(heard, (QStringList{"fullscreen=true", "allowscale=false", "showmenu=false", "trapallkeys=true", "quit="}));
    // The control obeys its own: the stage at its own size, no menu, plain keys to the movie.
    EXPECT_EQ(player.framing().mode(), flash::ScaleMode::NoScale);
    EXPECT_FALSE(player.showsMenu());
    // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it claims the key for
    // the widget as an ordinary key press, which is what trapallkeys asks for.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&player, &key);
    EXPECT_TRUE(key.isAccepted());
}

// Mouse.addListener({onMouseWheel: function (delta, target) { trace(delta); trace(target._name) }})
const QString kWheelListener = setNew("l", "Object") + value("l")
                               + QStringLiteral("push \"onMouseWheel\"\nfunction (d, t) {\n") + trace("d") + trace("t._name")
                               + QStringLiteral("}\nsetMember\n") + call("Mouse.addListener", {"@l"});

TEST(PlayerRequests, TheWheelReachesMouseListenersWithWhatIsUnderThePointer)
{
    TracedMovie movie(stageWith(kWheelListener));
    movie.run(0);
    // The listener's target comes from the last pointer position, so each turn of the wheel needs
    // a move before it.
    movie.running().pointerMoved(QPointF(50 * 20, 50 * 20), false);
    movie.running().input().wheelTurned(3);
    movie.running().pointerMoved(QPointF(150 * 20, 150 * 20), false);
    movie.running().input().wheelTurned(-6);
    // (50, 50) lies on "a", which covers 0..100. (150, 150) lies on nothing, so the target has no
    // _name to give.
    EXPECT_EQ(movie.lines, (QStringList{"3", "a", "-6", "undefined"}));

    // Through the widget: a notch of the wheel is three lines; the listener sends the root to that frame.
    QTemporaryDir dir;
    flash::FlashPlayer player;
    // The handler passes its delta on as the frame number of _root.gotoAndStop, which makes the
    // value visible through CurrentFrame().
    const QString toFrame = setNew("w", "Object") + value("w") + QStringLiteral("push \"onMouseWheel\"\nfunction (d) {\n")
                            + QStringLiteral("push \"d\"\ngetVariable\npush 1, \"_root\"\ngetVariable\npush \"gotoAndStop\"\ncallMethod\npop\n}\nsetMember\n")
                            + call("Mouse.addListener", {"@w"}) + QStringLiteral("stop\n");
    show(player, dir, stageWith(toFrame, 4));
    const QPointF at = player.stageToView().map(QPointF(50 * 20, 50 * 20));
    // An angle delta of 120 is one standard notch, upwards.
    QWheelEvent wheel(at, player.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&player, &wheel);
    // One notch gives a delta of 3, gotoAndStop(3) shows the third frame, and CurrentFrame()
    // counts from 0.
    EXPECT_EQ(player.CurrentFrame(), 2);
}

TEST(PlayerRequests, WithNoScaleTheStageFollowsTheView)
{
    // Stage.addListener({onResize: function () { trace(Stage.width + "x" + Stage.height) }})
    const QString listener = setNew("l", "Object") + value("l") + QStringLiteral("push \"onResize\"\nfunction () {\n")
                             + QStringLiteral("push \"Stage\"\ngetVariable\npush \"width\"\ngetMember\npush \"x\"\nadd2\n"
                                              "push \"Stage\"\ngetVariable\npush \"height\"\ngetMember\nadd2\ntrace\n}\nsetMember\n")
                             + call("Stage.addListener", {"@l"});
    // The movie starts out with scaleMode "showAll", so the first two resizes change only the view
    // and not Stage.width or Stage.height.
    TracedMovie movie(stageWith(listener));
    movie.run(0);
    auto& vm = movie.interpreter();
    flash::avm1::resizeStage(vm, QSize(300, 250));
    flash::avm1::resizeStage(vm, QSize(320, 240));  // scaled: the stage keeps the movie's size, and nobody hears
    // Stage is looked up as a member of the global object, the way a script would find it.
    const flash::avm1::Value stage = vm.getMember(flash::avm1::Value(vm.global()), QStringLiteral("Stage"));
    vm.setMember(stage, QStringLiteral("scaleMode"), flash::avm1::Value(QStringLiteral("noScale")));
    flash::avm1::resizeStage(vm, QSize(320, 240));  // the same size: nothing to hear
    flash::avm1::resizeStage(vm, QSize(640, 480));
    // A single line shows that switching to noScale calls no listener by itself, and that the view
    // size was remembered while the stage was scaled: 320x240 given again counts as no change.
    EXPECT_EQ(movie.lines, QStringList{"640x480"});

    // Through the widget: the stage is shown at its own size, and a resize is heard.
    QTemporaryDir dir;
    flash::FlashPlayer player;
    // The handler calls _root.nextFrame() with no arguments, so each onResize moves the stopped
    // root on by one frame and the number of calls can be read from CurrentFrame().
    const QString nextFrame = setNew("r", "Object") + value("r")
                              + QStringLiteral("push \"onResize\"\nfunction () {\npush 0, \"_root\"\ngetVariable\n"
                                               "push \"nextFrame\"\ncallMethod\npop\n}\nsetMember\n")
                              + call("Stage.addListener", {"@r"}) + set("Stage.scaleMode", "\"noScale\"") + QStringLiteral("stop\n");
    show(player, dir, stageWith(nextFrame, 3));
    // Measures the 200 px stage from its left to its right edge in the view; 200 means a scale of
    // 1. The view is 200 wide here too, so the check after the resize is the telling one.
    EXPECT_EQ(player.stageToView().map(QPointF(200 * 20, 0)).x() - player.stageToView().map(QPointF(0, 0)).x(), 200);
    player.resize(400, 300);
    // The resize may reach the movie later, through the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.CurrentFrame() == 1; }, 2000));
    // Were the stage still scaled to fit, a 400 x 300 view would show it 1.5 times as large, 300
    // pixels wide.
    EXPECT_EQ(player.stageToView().map(QPointF(200 * 20, 0)).x() - player.stageToView().map(QPointF(0, 0)).x(), 200);
}

TEST(PlayerRequests, ADateReadsAsItsTextAndComparesAsItsTime)
{
    // Months count from 0, so both dates are the first of January, in 2000 and 2001.
    const QString source = setNew("d", "Date", {"2000", "0", "1"}) + setNew("e", "Date", {"2001", "0", "1"})
                           // "" + d == d.toString()
                           + QStringLiteral("push \"\", \"d\"\ngetVariable\nadd2\npush 0, \"d\"\ngetVariable\npush \"toString\"\n"
                                            "callMethod\nequals2\ntrace\n")
                           + QStringLiteral("push \"d\"\ngetVariable\npush \"e\"\ngetVariable\nless2\ntrace\n")  // d < e
                           + QStringLiteral("push \"e\"\ngetVariable\npush \"d\"\ngetVariable\nsubtract\ntrace\n");  // e - d
    // add2 with a string takes the date's text, while less2 and subtract take its time in
    // milliseconds. 2000 was a leap year: 366 * 86400000 = 31622400000.
    EXPECT_EQ(traceOf(source), (QStringList{"true", "true", "31622400000"}));
}

}  // namespace
