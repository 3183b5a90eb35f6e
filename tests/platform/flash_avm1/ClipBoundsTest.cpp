// What scripts and the mouse measure and hit: getBounds, getRect, _width,
// _height and hitTest over a script's drawing, an attached bitmap, a text
// field and a nine-sliced clip, and clicks and drops on them.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/player/RunningMovie.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace script;

// SWF measures in twips, 20 to a pixel. Shape, grid and pointer coordinates are given in twips,
// while scripts work in pixels.
constexpr int px = 20;
using SwfTagBuilder::DoAction;
using SwfTagBuilder::DefineSprite;
using SwfTagBuilder::DefineScalingGrid;
using SwfTagBuilder::PlaceObject2;

// A 200 x 200 SWF 8 stage:
// - "grid" at (100, 100), twice its size: a 40 px sprite with black 10 px
//   squares in two opposite corners and its scaling grid 10 px inside, so
//   the squares keep their 10 px (100..110 and 170..180) where plain
//   scaling would make them 20 px;
// - "d", drawn: a green rectangle 10..50 x 10..40 framed by a red 10 px line;
// - "a" at (100, 0), showing a 20 x 10 BitmapData;
// then `script`.
QByteArray stageWith(const QString& script)
{
    SwfWriter swf(200, 200, 12.0, 8);
    SwfShapeBuilder corners;
    const int black = corners.solidFill(Qt::black);
    corners.fill1(black).rect(0, 0, 10 * px, 10 * px);
    // With the first square this leaves 0..10 and 30..40 px covered on the sprite's diagonal,
    // exactly the corner areas outside the scaling grid's 10..30 px.
    corners.fill1(black).rect(30 * px, 30 * px, 10 * px, 10 * px);
    swf.tag(corners.tagCode(), corners.body(1, 0, 40 * px, 0, 40 * px));
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    // Refers to sprite 2 by its id, so it follows the sprite's definition.
    swf.tag(DefineScalingGrid, SwfTagBuilder::scalingGrid(2, 10 * px, 30 * px, 10 * px, 30 * px));
    swf.tag(PlaceObject2, SwfInteractive::placeNamed(1, 2, QStringLiteral("grid")));
    // Among the arguments, a quoted word such as "\"d\"" is text for the script and one starting
    // with @ is the value of a variable.
    const QString setUp =
        set("grid._xscale", "200") + set("grid._yscale", "200") + set("grid._x", "100") + set("grid._y", "100")
        + call("_root.createEmptyMovieClip", {"\"d\"", "2"}) + call("d.lineStyle", {"10", "16711680"})
        + call("d.beginFill", {"65280"}) + call("d.moveTo", {"10", "10"}) + call("d.lineTo", {"50", "10"})
        + call("d.lineTo", {"50", "40"}) + call("d.lineTo", {"10", "40"}) + call("d.lineTo", {"10", "10"})
        + call("d.endFill") + set("BitmapData", "@flash.display.BitmapData")
        + setNew("bits", "BitmapData", {"20", "10", "false", "255"}) + call("_root.createEmptyMovieClip", {"\"a\"", "3"})
        + set("a._x", "100") + call("a.attachBitmap", {"@bits", "1"});
    // The set-up and `script` form one action block in the first frame, so the clips and the
    // bitmap exist when `script` begins.
    swf.tag(DoAction, assembleActions(setUp + script));
    swf.showFrame();
    return swf.bytes();
}

// trace(r.xMin + "," + r.xMax + "," + r.yMin + "," + r.yMax) for r = `call`(args).
QString traceRectangle(const QString& call, const QStringList& args = {})
{
    // The call is made once and its result kept in `r`, then the four sides are joined on the
    // stack. The order is both x values, then both y values: "5,55,5,45" is x 5..55 and y 5..45.
    QString out = setCall("r", call, args) + value("r.xMin");
    for (const char* side : {"r.xMax", "r.yMin", "r.yMax"})
        out += QStringLiteral("push \",\"\nadd2\n") + value(QString::fromLatin1(side)) + QStringLiteral("add2\n");
    return out + QStringLiteral("trace\n");
}

QString hitTest(const QString& clip, int x, int y, bool shapeFlag)
{
    // x and y are stage pixels, even for a clip that has been moved: (110, 5) is 10 px into "a",
    // which sits at x = 100. Without shapeFlag the point is tested against the bounding box.
    return traceCall(clip + QStringLiteral(".hitTest"),
                     {QString::number(x), QString::number(y), shapeFlag ? QStringLiteral("true") : QStringLiteral("false")});
}

TEST(ClipBounds, DrawingsAttachedBitmapsAndNineSlicedClipsAreMeasuredAndHitAsShown)
{
    struct Case {
        const char* name;
        QString script;
        QStringList expected;
    };
    // Half of the 10 px line lies outside the rectangle's edge, so 10..50 by 10..40 grows by 5 on
    // each side to 5..55 by 5..45. For the sliced clip the telling points are (115, 105) and (165,
    // 175): plain scaling would stretch the squares over 100..120 and 160..180 and hit both. The
    // first still counts as a hit by bounds, which run from 100 to 180.
    const Case cases[] = {
        {"a drawing's bounds count half its line, its rectangle none",
         traceRectangle("d.getBounds") + traceRectangle("d.getRect") + trace("d._width") + trace("d._height"),
         {"5,55,5,45", "10,50,10,40", "50", "40"}},
        {"a drawing is hit on its fill and its line, by shape or by bounds",
         hitTest("d", 30, 25, true) + hitTest("d", 30, 7, true) + hitTest("d", 30, 3, true) + hitTest("d", 30, 3, false)
             + hitTest("d", 56, 25, false),
         {"true", "true", "false", "false", "false"}},
        {"an attached bitmap's bounds, in the stage's and its own space",
         traceRectangle("a.getBounds", {"@_root"}) + traceRectangle("a.getBounds", {"@a"}) + trace("a._width")
             + trace("a._height"),
         {"100,120,0,10", "0,20,0,10", "20", "10"}},
        {"an attached bitmap is hit across its pixels",
         hitTest("a", 110, 5, true) + hitTest("a", 119, 9, true) + hitTest("a", 125, 5, true) + hitTest("a", 110, 12, false),
         {"true", "true", "false", "false"}},
        {"a text field made by a script is measured and hit across its box",
         call("_root.createEmptyMovieClip", {"\"holder\"", "4"})
             + call("holder.createTextField", {"\"t\"", "1", "0", "150", "50", "20"})
             + traceRectangle("holder.getBounds") + hitTest("holder", 10, 160, true) + hitTest("holder", 60, 160, true),
         {"0,50,150,170", "true", "false"}},
        {"a nine-sliced clip keeps its scaled bounds and is hit where its slices are drawn",
         traceRectangle("grid.getBounds", {"@_root"}) + trace("grid._width") + hitTest("grid", 105, 105, true)
             + hitTest("grid", 115, 105, true) + hitTest("grid", 115, 105, false) + hitTest("grid", 175, 175, true)
             + hitTest("grid", 165, 175, true),
         {"100,180,100,180", "80", "true", "false", "true", "true", "false"}},
    };
    for (const Case& c : cases) {
        TracedMovie movie(stageWith(c.script));
        // run(0) goes no further than the first frame, whose script does all the tracing.
        movie.run(0);
        EXPECT_EQ(movie.lines.join(QStringLiteral(" | ")).toStdString(), c.expected.join(QStringLiteral(" | ")).toStdString())
            << c.name;
    }
}

TEST(ClipBounds, ClicksReachDrawnClipsAttachedBitmapsAndNineSlicedClipsWhereTheyShow)
{
    QString handlers;
    // Both %1 marks take the clip's name, so the handler traces which clip got the release.
    for (const char* clip : {"d", "a", "grid"})
        handlers += QStringLiteral("push \"%1\"\ngetVariable\npush \"onRelease\"\nfunction () {\npush \"%1\"\ntrace\n}\nsetMember\n")
                        .arg(QString::fromLatin1(clip));
    struct Click {
        QPointF at;
        const char* expected;  // the clip released on; empty for none
    };
    const Click clicks[] = {
        {{30, 25}, "d"},   {{30, 7}, "d"},      {{30, 2}, ""},        {{110, 5}, "a"},
        {{125, 5}, ""},    {{105, 105}, "grid"}, {{115, 105}, ""},     {{175, 175}, "grid"},
    };
    for (const Click& click : clicks) {
        // A new movie for each click, so neither traced lines nor the pointer's state carry over
        // from the one before.
        TracedMovie movie(stageWith(handlers));
        movie.run(0);
        const QPointF twips = click.at * px;
        // The flag is the button's state. The pointer arrives with the button up, presses and lets
        // go in one place, since onRelease belongs to the clip that was pressed.
        movie.running().pointerMoved(twips, false);
        movie.running().pointerMoved(twips, true);
        movie.running().pointerMoved(twips, false);
        EXPECT_EQ(movie.lines.join(QStringLiteral(" | ")).toStdString(), click.expected)
            << "click at " << click.at.x() << "," << click.at.y();
    }
}

TEST(ClipBounds, ADraggedClipIsDroppedOnADrawnClip)
{
    // The script starts the drag, so the moves below need no pressed button.
    TracedMovie movie(stageWith(call("a.startDrag", {"true"})));
    movie.run(0);
    const flash::DisplayObject* dragged = movie.running().root().childNamed(QStringLiteral("a"), false);
    ASSERT_NE(dragged, nullptr);
    movie.running().pointerMoved(QPointF(30, 25) * px, false);
    // The dragged clip lies under the pointer too, yet the target is the clip beneath it, written
    // as a slash path. At (90, 90) there is neither "d", which ends at 55, nor "grid", which
    // starts at 100, so the target is emptied again.
    EXPECT_EQ(dragged->dropTarget.toStdString(), "/d");
    movie.running().pointerMoved(QPointF(90, 90) * px, false);
    EXPECT_EQ(dragged->dropTarget.toStdString(), "");
}

}  // namespace
