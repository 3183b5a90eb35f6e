// The mouse and the keyboard through synthetic events: clip handlers and
// button conditions, listeners, dragging, key state, registered classes.

#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/player/KeyCodes.h"
#include "platform/flash/player/RunningMovie.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace SwfInteractive;

using SwfTagBuilder::DoAction;
using SwfTagBuilder::DefineSprite;
using SwfTagBuilder::ExportAssets;
using SwfTagBuilder::DefineShape3;
using SwfTagBuilder::PlaceObject2;
using SwfTagBuilder::DefineButton2;

// target.method = function () { trace(text); }
QString handler(const QString& target, const QString& method, const QString& text)
{
    // setMember takes the object, the member's name and the value, pushed in that order, so the
    // function literal comes last. All three texts go in with a single arg call, so a % inside one
    // of them is not filled in again. The script ends in a newline because callers join such
    // pieces end to end.
    return QStringLiteral("push \"%1\"\ngetVariable\npush \"%2\"\nfunction () {\npush \"%3\"\ntrace\n}\nsetMember\n")
        .arg(target, method, text);
}

// A stage of 200 x 200 px: clip "a" (a 50 px square, sprite 2) at 0,0,
// clip "b" at 100,100, button "go" (id 4) at 0,150; then `script`.
// Sprite 3, exported as "Ball", is a 50 px square with a second one 100 px to its right.
// With `secondFrame`, a second frame holds that PlaceObject2.
QByteArray stageWith(const QString& script, const std::vector<ClipHandler>& bHandlers = {},
                     const std::vector<ButtonHandler>& buttonHandlers = {}, const QByteArray& secondFrame = {})
{
    // Definitions are written first, then the placements that refer to them by id, then the
    // script, so that the script finds "a", "b" and "go" already on the stage when it looks them
    // up.
    SwfWriter swf(200, 200, 12.0, 7);
    swf.tag(DefineShape3, square(1, 50, Qt::blue));
    swf.tag(DefineShape3, square(5, 50, Qt::red));
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    // Matrix offsets are in twips, 20 to a pixel: 2000 puts the second square at x 100 to 150,
    // leaving a gap from 50 to 100 inside the clip's bounds. HitTestByShapeOrByBounds relies on
    // that gap.
    swf.tag(DefineSprite,
            SwfTagBuilder::sprite(3, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})},
                                       {PlaceObject2, SwfTagBuilder::placeObject2({.depth = 2, .character = 1,
                                                                                   .matrix = QTransform::fromTranslate(2000, 0)})}}}));
    swf.tag(ExportAssets, exportAsset(3, QStringLiteral("Ball")));
    swf.tag(DefineButton2, button(4, 1, 5, buttonHandlers));
    swf.tag(PlaceObject2, placeNamed(1, 2, QStringLiteral("a")));
    // Handlers given as clip events go to "b" alone; "a" gets its handlers from the script, as
    // members set at run time.
    swf.tag(PlaceObject2, placeNamed(2, 2, QStringLiteral("b"), 100, 100, bHandlers));
    swf.tag(PlaceObject2, placeNamed(3, 4, QStringLiteral("go"), 0, 150));
    swf.tag(DoAction, assembleActions(script));
    swf.showFrame();
    // The stop keeps the movie on the second frame, so it does not loop back and place the clip
    // again.
    if (!secondFrame.isEmpty()) {
        swf.tag(PlaceObject2, secondFrame);
        swf.tag(DoAction, assembleActions("stop"));
        swf.showFrame();
    }
    return swf.bytes();
}

// A step of a synthetic session: the pointer to x, y (pixels) with the button
// down or up, or a key down or up.
struct Step {
    // The factories below fill these fields by position, so their order matters: at() gives the
    // first four and leaves the key fields at 0, while keyDown() and keyUp() have to give the
    // pointer fields as well.
    enum Kind { Pointer, KeyDown, KeyUp } kind = Pointer;
    double x = 0, y = 0;
    bool down = false;
    int code = 0;
    char16_t character = 0;
};
// There is no separate press or release step. A press is a step with down true after one with down
// false, a release the reverse, and one step may both move and press.
Step at(double x, double y, bool down = false) { return {Step::Pointer, x, y, down}; }
// The code names the key and the character is what it types; the two differ, as in keyDown('A',
// 'a'). Keys that type nothing keep character 0.
Step keyDown(int code, char16_t character = 0) { return {Step::KeyDown, 0, 0, false, code, character}; }
Step keyUp(int code, char16_t character = 0) { return {Step::KeyUp, 0, 0, false, code, character}; }

// The lines as one text, so that a failure shows them.
std::string joined(const QStringList& lines)
{
    return lines.join(QStringLiteral(" | ")).toStdString();
}

QStringList play(TracedMovie& movie, const std::vector<Step>& steps)
{
    // What the movie traces while it starts is dropped, so the result holds only lines caused by
    // the steps. A test may call this again on the same movie: the pointer and the keys go on from
    // where the last call left them.
    movie.run(0);
    movie.lines.clear();
    for (const Step& step : steps) {
        // The movie takes positions in twips: a step at 25, 25 arrives as 500, 500.
        if (step.kind == Step::Pointer)
            movie.running().pointerMoved(QPointF(step.x * 20, step.y * 20), step.down);
        else if (step.kind == Step::KeyDown)
            movie.running().input().keyPressed(step.code, step.character);
        else
            movie.running().input().keyReleased(step.code, step.character);
    }
    return movie.lines;
}

QString allClipHandlers(const QString& target)
{
    // Each handler traces its own name, so the expected lists below give the exact events in their
    // exact order, and an event too many fails as surely as one missing.
    QString script;
    for (const char* method : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        script += handler(target, QString::fromLatin1(method), QString::fromLatin1(method));
    return script;
}

// One session on a stage of its own. The script runs in the first frame, before any step, and what
// it traces itself is not part of the expected lines.
struct PointerCase {
    const char* name;
    QString script;
    std::vector<Step> steps;
    QStringList expected;
};

TEST(InputTrace, PointerEventsOfClipsAndListeners)
{
    const QString handlers = allClipHandlers(QStringLiteral("a"));
    // The points used: 25,25 is on "a" (0 to 50), 120,120 on "b" (100 to 150), and 75,75 and
    // 180,10 are on nothing. With hitArea set to "b", "a" answers at 120,120 and no longer at
    // 25,25. Clip "b" hears onMouseDown at 180,10 though the pointer is not over it, and it runs
    // before the listener.
    const PointerCase cases[] = {
        {"a click", handlers, {at(25, 25), at(25, 25, true), at(25, 25)}, {"onRollOver", "onPress", "onRelease"}},
        {"a press that comes with the move onto the clip", handlers, {at(25, 25, true), at(25, 25)},
         {"onRollOver", "onPress", "onRelease"}},
        {"out and back while down, released outside", handlers,
         {at(25, 25), at(25, 25, true), at(75, 75, true), at(25, 25, true), at(75, 75, true), at(75, 75)},
         {"onRollOver", "onPress", "onDragOut", "onDragOver", "onDragOut", "onReleaseOutside"}},
        {"rolling from one clip onto another", handlers, {at(25, 25), at(120, 120), at(25, 25)},
         {"onRollOver", "onRollOut", "onRollOver"}},
        {"a press begun outside holds nothing until released", handlers,
         {at(75, 75, true), at(25, 25, true), at(25, 25)}, {"onRollOver"}},
        {"a disabled clip", handlers + "push \"a\"\ngetVariable\npush \"enabled\", false\nsetMember\n",
         {at(25, 25), at(25, 25, true), at(25, 25)}, {}},
        {"the hit area is another clip",
         handlers + "push \"a\"\ngetVariable\npush \"hitArea\", \"b\"\ngetVariable\nsetMember\n",
         {at(25, 25), at(120, 120)}, {"onRollOver"}},
        {"Mouse listeners and clip methods hear every press",
         "push \"l\", 0\ninitObject\nsetVariable\n" + handler("l", "onMouseDown", "listener down")
             + handler("l", "onMouseUp", "listener up") + handler("b", "onMouseDown", "b down")
             + "push \"l\"\ngetVariable\npush 1, \"Mouse\"\ngetVariable\npush \"addListener\"\ncallMethod\npop\n",
         {at(180, 10), at(180, 10, true), at(180, 10)}, {"b down", "listener down", "listener up"}},
        {"a removed listener hears nothing",
         "push \"l\", 0\ninitObject\nsetVariable\n" + handler("l", "onMouseDown", "listener down")
             + "push \"l\"\ngetVariable\npush 1, \"Mouse\"\ngetVariable\npush \"addListener\"\ncallMethod\npop\n"
             + "push \"l\"\ngetVariable\npush 1, \"Mouse\"\ngetVariable\npush \"removeListener\"\ncallMethod\ntrace\n",
         {at(180, 10, true)}, {}},
    };
    for (const PointerCase& c : cases) {
        // A new movie for each case, so that no held button, hover state or listener carries over
        // into the next.
        TracedMovie movie(stageWith(c.script));
        EXPECT_EQ(joined(play(movie, c.steps)), joined(c.expected)) << c.name;
    }
}

TEST(InputTrace, ClipEventsAndButtonConditions)
{
    // Each entry is an event flag, a key code and the actions. The key code counts only for the
    // key press event, where Left is 1 and not the 37 that Key.getCode gives for the same key.
    const std::vector<ClipHandler> clipEvents{
        {1u << 4, 0, assembleActions("push \"clip mouseDown\"\ntrace")},
        {1u << 5, 0, assembleActions("push \"clip mouseUp\"\ntrace")},
        {1u << 6, 0, assembleActions("push \"clip keyDown\"\ntrace")},
        {1u << 7, 0, assembleActions("push \"clip keyUp\"\ntrace")},
        {1u << 17, 1, assembleActions("push \"clip press <Left>\"\ntrace")},
        {1u << 10, 0, assembleActions("push \"on(press) b\"\ntrace")},
    };
    // The last entry has no pointer transition, only a key: it is matched by the character typed,
    // 'x', and not by the key code 'X'.
    const std::vector<ButtonHandler> buttonEvents{
        {flash::BUTTON_IDLE_TO_OVER_UP, 0, assembleActions("push \"go rollOver\"\ntrace")},
        {flash::BUTTON_OVER_UP_TO_OVER_DOWN, 0, assembleActions("push \"go press\"\ntrace")},
        {flash::BUTTON_OVER_DOWN_TO_OVER_UP, 0, assembleActions("push \"go release\"\ntrace")},
        {0, 'x', assembleActions("push \"go key x\"\ntrace")},
    };
    TracedMovie movie(stageWith({}, clipEvents, buttonEvents));
    // The button covers y 150 to 200, so 25,175 is on it and well away from "b". The clip's
    // mouseDown and mouseUp still run, and each runs before the button's own press or release.
    EXPECT_EQ(joined(play(movie, {at(25, 175), at(25, 175, true), at(25, 175)})),
              joined(QStringList{"go rollOver", "clip mouseDown", "go press", "clip mouseUp", "go release"}));
    // For one key the general keyDown event comes before the handler bound to that key, on the
    // clip as on the button. Letting Left go gives keyUp alone.
    EXPECT_EQ(joined(play(movie, {keyDown(flash::keys::LEFT), keyUp(flash::keys::LEFT), keyDown('X', 'x')})),
              joined(QStringList{"clip keyDown", "clip press <Left>", "clip keyUp", "clip keyDown", "go key x"}));
    // The pointer now moves from the button, where the first call left it, onto "b". Here
    // on(press) does run, after mouseDown, because this press lands on the clip.
    EXPECT_EQ(joined(play(movie, {at(120, 120), at(120, 120, true)})), joined(QStringList{"clip mouseDown", "on(press) b"}));
}

// A Key listener that reports what Key says.
const char* const kKeyReporter = R"(
push "l", 0
initObject
setVariable
push "l"
getVariable
push "onKeyDown"
function () {
push "down "
push 0, "Key"
getVariable
push "getCode"
callMethod
add2
push " "
add2
push 0, "Key"
getVariable
push "getAscii"
callMethod
add2
push " left:"
add2
push "Key"
getVariable
push "LEFT"
getMember
push 1, "Key"
getVariable
push "isDown"
callMethod
add2
push " caps:"
add2
push 20, 1, "Key"
getVariable
push "isToggled"
callMethod
add2
trace
}
setMember
push "l"
getVariable
push 1, "Key"
getVariable
push "addListener"
callMethod
pop
)";

TEST(InputTrace, TheKeyObject)
{
    TracedMovie movie(stageWith(QString::fromLatin1(kKeyReporter)));
    // The listener has only onKeyDown, so releases add no line and show only in later ones. Left
    // is still held when A goes down, hence left:true there, and is up by Caps Lock. The caps
    // state outlives its key: it is still true at the space bar, after Caps Lock was released.
    EXPECT_EQ(joined(play(movie, {keyDown(flash::keys::LEFT), keyDown('A', 'a'), keyUp(flash::keys::LEFT), keyUp('A', 'a'),
                                  keyDown(flash::keys::CAPSLOCK), keyUp(flash::keys::CAPSLOCK), keyDown(flash::keys::SPACE, ' ')})),
              joined(QStringList{"down 37 0 left:true caps:false", "down 65 97 left:true caps:false",
                           "down 20 0 left:false caps:true", "down 32 32 left:false caps:true"}));

    // Keys held when the keyboard goes elsewhere are up.
    movie.running().input().keyPressed(flash::keys::UP, 0);
    movie.running().input().releaseKeys();
    EXPECT_FALSE(movie.running().input().isKeyDown(flash::keys::UP));
    EXPECT_EQ(traceOf("push \"Key\"\ngetVariable\npush \"SPACE\"\ngetMember\ntrace\npush \"Key\"\ngetVariable\npush \"DELETEKEY\"\ngetMember\ntrace"),
              (QStringList{"32", "46"}));
}

TEST(InputTrace, DraggingAndTheDropTarget)
{
    // a.startDrag(lockCenter, bounds...), then where a is and what it is over.
    struct Case {
        const char* name;
        QString start;
        std::vector<Step> steps;
        QStringList expected;
    };
    // Traces one line such as "120,120 over /b": the clip's _x and _y in pixels, then _droptarget
    // as a slash path. Over no clip the path is empty and the line ends in a space, which the
    // expected texts keep.
    const QString report = "push \"a\"\ngetVariable\npush \"_x\"\ngetMember\npush \",\"\nadd2\npush \"a\"\ngetVariable\npush "
                           "\"_y\"\ngetMember\nadd2\npush \" over \"\nadd2\npush \"a\"\ngetVariable\npush \"_droptarget\"\ngetMember\nadd2\ntrace\n";
    // Arguments are pushed last first, then their count, the object and the method. So "40, 30, 0,
    // 0, true, 5" is startDrag(true, 0, 0, 30, 40), and a pointer at 60,70 leaves the clip at
    // 30,40. Without lockCenter the clip keeps its distance from the first pointer position: 60 -
    // 10 and 70 - 10 give 50,60. With it, the clip's origin, not the middle of its square, goes to
    // the pointer.
    const Case cases[] = {
        {"caught where it was", "push false, 1, \"a\"\ngetVariable\npush \"startDrag\"\ncallMethod\npop\n",
         {at(10, 10), at(60, 70)}, {"50,60 over "}},
        {"by its centre", "push true, 1, \"a\"\ngetVariable\npush \"startDrag\"\ncallMethod\npop\n",
         {at(10, 10), at(60, 70)}, {"60,70 over "}},
        {"kept in bounds", "push 40, 30, 0, 0, true, 5, \"a\"\ngetVariable\npush \"startDrag\"\ncallMethod\npop\n",
         {at(10, 10), at(60, 70)}, {"30,40 over "}},
        {"over another clip", "push true, 1, \"a\"\ngetVariable\npush \"startDrag\"\ncallMethod\npop\n",
         {at(10, 10), at(120, 120)}, {"120,120 over /b"}},
        {"the StartDrag action, then EndDrag", "push 0, true, \"/a\"\nstartDrag\n",
         {at(10, 10), at(60, 70)}, {"60,70 over "}},
    };
    for (const Case& c : cases) {
        // The drag starts before the listener is added. The listener reports on every move, and
        // the clip has already followed the pointer by the time it runs.
        const QString script = c.start + "push \"l\", 0\ninitObject\nsetVariable\npush \"l\"\ngetVariable\npush \"onMouseMove\"\n"
                                         "function () {\n" + report + "}\nsetMember\n"
                                         "push \"l\"\ngetVariable\npush 1, \"Mouse\"\ngetVariable\npush \"addListener\"\ncallMethod\npop\n";
        TracedMovie movie(stageWith(script));
        QStringList lines = play(movie, c.steps);
        // Only the last report is compared, since earlier moves report too. The check must come
        // first, because last() may not be called on an empty list.
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_EQ(lines.last().toStdString(), c.expected.last().toStdString()) << c.name;
    }

    // stopDrag leaves the clip where it is.
    TracedMovie movie(stageWith("push true, 1, \"a\"\ngetVariable\npush \"startDrag\"\ncallMethod\npop\n"));
    // With lockCenter the clip ends at 40,40, under the second position.
    play(movie, {at(30, 30), at(40, 40)});
    // The action runs from outside the movie's own timeline, between two pointer moves, so the
    // drag ends at a known place. The interpreter takes shared bytes, so the assembled code is
    // copied into a vector first.
    movie.interpreter().runActions(movie.running().root(),
                                   std::make_shared<std::vector<uint8_t>>(
                                       [] { const QByteArray b = assembleActions("endDrag"); return std::vector<uint8_t>(b.begin(), b.end()); }()));
    play(movie, {at(90, 90)});
    // The matrix is in twips: 40 px is 800. Had the drag gone on, the move to 90,90 would have
    // made it 1800.
    EXPECT_EQ(movie.running().root().childNamed(QStringLiteral("a"), false)->matrix.dx(), 40 * 20);
}

TEST(InputTrace, HitTestByShapeOrByBounds)
{
    // Ball: two squares with a gap between them, attached at 0,0.
    const QString script = R"(
push 10, "b1", "Ball", 3, "_root"
getVariable
push "attachMovie"
callMethod
pop
push true, 25, 75, 3, "b1"
getVariable
push "hitTest"
callMethod
trace
push false, 25, 75, 3, "b1"
getVariable
push "hitTest"
callMethod
trace
push true, 25, 125, 3, "b1"
getVariable
push "hitTest"
callMethod
trace
)";
    TracedMovie movie(stageWith(script));
    // The script traces in the first frame, so the lines are read straight after the run; play()
    // would clear them.
    movie.run(0);
    // The pushes are hitTest(75, 25, true), then (75, 25, false), then (125, 25, true). At x 75
    // the point lies in the gap, so it misses by shape but hits the bounds of 0 to 150; at x 125
    // it is on the second square.
    EXPECT_EQ(joined(movie.lines), joined(QStringList{"false", "true", "true"}));
}

TEST(InputTrace, RegisteredClassesMakeTheirClips)
{
    // function Ball() { trace("made " + this._name) }
    // Ball.prototype.hello = function () { trace("hello " + this._name) }
    // Object.registerClass("Ball", Ball); attachMovie("Ball", "b1", 10).hello();
    const QString script = R"(
function Ball() {
push "made "
push "this"
getVariable
push "_name"
getMember
add2
trace
}
push "Ball"
getVariable
push "prototype"
getMember
push "hello"
function () {
push "hello "
push "this"
getVariable
push "_name"
getMember
add2
trace
}
setMember
push "Ball"
getVariable
push "Ball", 2, "Object"
getVariable
push "registerClass"
callMethod
trace
push 10, "b1", "Ball", 3, "_root"
getVariable
push "attachMovie"
callMethod
pop
push 0, "b1"
getVariable
push "hello"
callMethod
pop
push "b1"
getVariable
push "Ball"
getVariable
instanceOf
trace
push "Nothing"
getVariable
push "Nothing", 2, "Object"
getVariable
push "registerClass"
callMethod
trace
)";
    // The timeline's "t" goes to depth 20, clear of "b1", which the script attaches at depth 10.
    TracedMovie movie(stageWith(script, {}, {}, placeNamed(20, 3, QStringLiteral("t"))));
    // One step further than the first frame, so that "t" is placed as well. In the lines, "made
    // b1" comes before "hello b1": the constructor runs inside attachMovie, with _name already
    // set. The "false" is registerClass refusing a class that is undefined.
    movie.run(1);
    // The one the timeline places on the next frame is made by the class too.
    EXPECT_EQ(joined(movie.lines), joined(QStringList{"true", "made b1", "hello b1", "true", "false", "made t"}));
}

TEST(InputTrace, SortOnSeveralFieldsWithFlags)
{
    // [{n:2, s:"x"}, {n:10, s:"y"}, {n:2, s:"A"}].sortOn(fields, options); trace the s of each.
    const QString make = R"(
push "arr"
push "s", "A", "n", 2, 2
initObject
push "s", "y", "n", 10, 2
initObject
push "s", "x", "n", 2, 2
initObject
push 3
initArray
setVariable
)";
    // Joins the s of the three elements in their present order. Since initArray takes the top of
    // the stack as element 0, the unsorted array reads "xyA".
    const QString show = R"(
push "arr"
getVariable
push 0
getMember
push "s"
getMember
push "arr"
getVariable
push 1
getMember
push "s"
getMember
add2
push "arr"
getVariable
push 2
getMember
push "s"
getMember
add2
trace
)";
    // Arrays too are pushed last first: "s", "n", 2 makes ["n", "s"]. With no options n is
    // compared as text, "10" before "2", and A sorts before x: yAx. Option 16 compares as numbers,
    // which puts y last: Axy. 18 is 16 + 2, numeric and descending, so y leads again. [16, 2]
    // keeps n ascending and turns only s round: xAy. In the last row x and A tie on n and keep
    // their old order.
    const struct {
        QString call;
        QString expected;
    } table[] = {
        {"push \"s\", \"n\", 2\ninitArray\npush 1", "yAx"},
        {"push 0, 16, 2\ninitArray\npush \"s\", \"n\", 2\ninitArray\npush 2", "Axy"},
        {"push 0, 18, 2\ninitArray\npush \"s\", \"n\", 2\ninitArray\npush 2", "yAx"},
        {"push 2, 16, 2\ninitArray\npush \"s\", \"n\", 2\ninitArray\npush 2", "xAy"},
        {"push 16, \"n\", 2", "xAy"},
    };
    // The array is built afresh for each row, because sortOn reorders it in place; the call's own
    // result is popped and the array itself is shown.
    for (const auto& c : table) {
        const QStringList lines
            = traceOf(make + c.call + "\npush \"arr\"\ngetVariable\npush \"sortOn\"\ncallMethod\npop\n" + show);
        EXPECT_EQ(joined(lines), c.expected.toStdString()) << c.call.toStdString();
    }
    // Two equal elements with UNIQUESORT: 0 and the array unchanged.
    EXPECT_EQ(traceOf(make + "push 4, \"n\", 2\npush \"arr\"\ngetVariable\npush \"sortOn\"\ncallMethod\ntrace\n" + show),
              (QStringList{"0", "xyA"}));
}

}  // namespace

namespace {

TEST(InputTrace, ThePointerShape)
{
    // Over a clip with button handlers the pointer is a hand, unless useHandCursor is false.
    for (const bool hand : {true, false}) {
        // The press handler is what makes the clip act as a button; useHandCursor then decides
        // only the shape of the pointer.
        QString script = handler(QStringLiteral("a"), QStringLiteral("onPress"), QStringLiteral("press"));
        if (!hand)
            script += "push \"a\"\ngetVariable\npush \"useHandCursor\", false\nsetMember\n";
        TracedMovie movie(stageWith(script));
        play(movie, {at(25, 25)});
        EXPECT_EQ(movie.running().input().overHandCursor(), hand);
        // Off the clip there is no hand in either case, so the state must be dropped when the
        // pointer leaves.
        play(movie, {at(180, 10)});
        EXPECT_FALSE(movie.running().input().overHandCursor());
    }

    // Mouse.hide and Mouse.show answer whether the pointer was shown.
    const QString call = "push 0, \"Mouse\"\ngetVariable\npush \"%1\"\ncallMethod\ntrace\n";
    // Each call answers with the state before it: hide finds the pointer shown (1), the second
    // hide finds it hidden (0), show finds it hidden (0), the second show finds it shown (1), and
    // the last hide again 1. Ending on a hide leaves the pointer hidden for the check below.
    TracedMovie movie(stageWith(call.arg("hide") + call.arg("hide") + call.arg("show") + call.arg("show") + call.arg("hide")));
    movie.run(0);
    EXPECT_EQ(joined(movie.lines), "1 | 0 | 0 | 1 | 1");
    EXPECT_TRUE(movie.running().input().pointerHidden());
}

}  // namespace

namespace {

// Two menu buttons, m1 at 0,0 and m2 at 0,60, that trace their transitions.
QByteArray menuButtons()
{
    SwfWriter swf(200, 200, 12.0, 7);
    swf.tag(DefineShape3, square(1, 50, Qt::blue));
    for (int i = 1; i <= 2; ++i) {
        // The calls are chained here: the first arg fills %1 with the button's number, the second
        // fills %2 with the event.
        auto says = [i](const char* what) { return assembleActions(QStringLiteral("push \"m%1 %2\"\ntrace").arg(i).arg(what)); };
        // The buttons get ids 6 and 7, clear of the shape's id 1, which serves both as their look
        // and as their look under the pointer. Transitions without an entry, such as a plain
        // rollover, trace nothing.
        swf.tag(DefineButton2, button(static_cast<uint16_t>(5 + i), 1, 1,
                                      {{flash::BUTTON_OVER_UP_TO_OVER_DOWN, 0, says("press")},
                                       {flash::BUTTON_OVER_DOWN_TO_OVER_UP, 0, says("release")},
                                       {flash::BUTTON_IDLE_TO_OVER_DOWN, 0, says("dragOver")},
                                       {flash::BUTTON_OVER_DOWN_TO_IDLE, 0, says("dragOut")}},
                                      true));
        // The buttons cover y 0 to 50 and 60 to 110, so 25,85 is on m2 and there are 10 px between
        // the two.
        swf.tag(PlaceObject2, placeNamed(static_cast<uint16_t>(i), static_cast<uint16_t>(5 + i),
                                         QStringLiteral("m%1").arg(i), 0, 60 * (i - 1)));
    }
    swf.showFrame();
    return swf.bytes();
}

TEST(InputTrace, MenuButtonsHandThePressOn)
{
    TracedMovie movie(menuButtons());
    // The press begins on m1 but the release goes to m2, where the button is let go; m1 gets no
    // release, only the dragOut.
    EXPECT_EQ(joined(play(movie, {at(25, 25), at(25, 25, true), at(25, 85, true), at(25, 85)})),
              "m1 press | m1 dragOut | m2 dragOver | m2 release");
    // A press begun on the empty stage also counts once it is dragged onto a menu button: m1 gets
    // dragOver and then the release. An ordinary clip, as in the pointer cases above, ignores such
    // a press until the button is up.
    EXPECT_EQ(joined(play(movie, {at(150, 150), at(150, 150, true), at(25, 25, true), at(25, 25)})),
              "m1 dragOver | m1 release");
}

}  // namespace
