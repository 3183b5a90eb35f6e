// Masks set by scripts (setMask) and by timelines, as hitTest and the mouse
// see them; the bounds of a clip that shows nothing; BitmapData.hitTest.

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

// Checks what masks leave visible to hitTest and to the mouse, what bounds an empty clip reports,
// and how bitmaps meet points, rectangles and each other. The helpers square() and hitTest() write
// script text, maskStage() runs such text behind a fixed set-up, and traced() plays the first
// frame and joins the trace lines with bars for comparison. Each table entry or click gets a movie
// of its own, so no mask or disposed bitmap carries over. Script coordinates are pixels; tags and
// pointer positions are twips, hence px.
constexpr int px = 20;
using SwfTagBuilder::DoAction;
using SwfTagBuilder::DefineSprite;
using SwfTagBuilder::PlaceObject2;

// createEmptyMovieClip(`name`, `depth`) in `parent`, filled with a square.
QString square(const QString& parent, const QString& name, int depth, int x, int y, int size)
{
    // The new clip is reached by its dotted path, so `parent` must already exist when the script
    // runs.
    const QString clip = parent + QLatin1Char('.') + name;
    const auto n = [](int v) { return QString::number(v); };
    // The clip itself stays at 0,0 and the offset is in the drawing: "b" with x = 50 and size 50
    // is drawn over 50..100 while its _x is 0. Only three sides are drawn, and endFill closes the
    // fourth.
    return call(parent + QStringLiteral(".createEmptyMovieClip"), {QStringLiteral("\"%1\"").arg(name), n(depth)})
           + call(clip + QStringLiteral(".beginFill"), {"16711680"}) + call(clip + QStringLiteral(".moveTo"), {n(x), n(y)})
           + call(clip + QStringLiteral(".lineTo"), {n(x + size), n(y)})
           + call(clip + QStringLiteral(".lineTo"), {n(x + size), n(y + size)})
           + call(clip + QStringLiteral(".lineTo"), {n(x), n(y + size)}) + call(clip + QStringLiteral(".endFill"));
}

// With shapeFlag false the point is tested against the clip's bounding box alone, so masks and the
// drawn shape do not matter.
QString hitTest(const QString& clip, int x, int y, bool shapeFlag = true)
{
    return traceCall(clip + QStringLiteral(".hitTest"),
                     {QString::number(x), QString::number(y), shapeFlag ? QStringLiteral("true") : QStringLiteral("false")});
}

// A 100 x 100 SWF `version` stage. Its timeline holds "t", a sprite filling
// the stage, under a timeline mask covering 0..30 x 0..30 ("tm", a sprite at
// depth 1, which scripts reach at depth -16383). Scripts add
// "a" (0..50 x 0..50), "b" (50..100 x 0..50), the masks "m" (20..40 x 20..40)
// and "m3" (0..10 x 0..10), and "holder" with "inner" (0..50 x 60..100) and its
// mask "m2" (0..20 x 60..80); then `script` runs.
QByteArray maskStage(const QString& script, int version = 8)
{
    SwfWriter swf(100, 100, 12.0, static_cast<uint8_t>(version));
    SwfShapeBuilder full;
    full.fill1(full.solidFill(Qt::blue)).rect(0, 0, 100 * px, 100 * px);
    swf.tag(full.tagCode(), full.body(1, 0, 100 * px, 0, 100 * px));
    // The shape goes into a sprite because setMask and hitTest are movie clip methods.
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    SwfShapeBuilder corner;
    corner.fill1(corner.solidFill(Qt::black)).rect(0, 0, 30 * px, 30 * px);
    swf.tag(corner.tagCode(), corner.body(3, 0, 30 * px, 0, 30 * px));
    swf.tag(DefineSprite, SwfTagBuilder::sprite(4, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 3})}}}));
    // A clipDepth of 2 at depth 1 masks the timeline's depth 2 and nothing above it, which is "t".
    // The clips made by scripts lie far higher: script depths are the timeline's less 16384, so
    // depth 1 reads as -16383.
    swf.tag(PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 4, .clipDepth = 2}));
    swf.tag(PlaceObject2, SwfInteractive::placeNamed(2, 2, QStringLiteral("t")));
    // The timeline mask was placed without a name, so the script fetches it by depth and keeps it
    // as "tm". "m2" sits on the root and not in "holder", so both "holder" and "holder.inner" can
    // take it as a mask from outside.
    const QString setUp = setCall("tm", "_root.getInstanceAtDepth", {"-16383"}) + square("_root", "a", 1, 0, 0, 50) + square("_root", "b", 2, 50, 0, 50)
                          + square("_root", "m", 3, 20, 20, 20) + square("_root", "m3", 4, 0, 0, 10)
                          + call("_root.createEmptyMovieClip", {"\"holder\"", "5"})
                          + square("holder", "inner", 1, 0, 60, 50) + square("_root", "m2", 6, 0, 60, 20);
    // Set-up and case share one action block, so every clip exists when the case begins and the
    // first frame is enough to run it all.
    swf.tag(DoAction, assembleActions(setUp + script));
    swf.showFrame();
    return swf.bytes();
}

QString traced(const QByteArray& swf)
{
    TracedMovie movie(swf);
    // Plays the first frame only, with no step after it.
    movie.run(0);
    return movie.lines.join(QStringLiteral(" | "));
}

// One row of a table: the script to append to the set-up and the lines it should trace, in order.
struct Case {
    const char* name;
    QString script;
    // One entry for each trace; a missing or extra line makes the joined texts differ.
    QStringList expected;
};

TEST(ScriptMask, HitTestWithTheShapeFlagSeesOnlyWhatMasksShow)
{
    // With the shape flag a point must lie on the clip's shape and inside the mask. For "a"
    // (0..50) under "m" (20..40), (30, 30) passes and (10, 10) fails, though without the flag (10,
    // 10) is still within the bounds. A mask keeps its own position: with _x = 40 "m" covers
    // 60..80 x 20..40, so "b" is hit at (70, 30) but not at (90, 30). The calls inside a row build
    // on each other, so their order matters.
    const Case cases[] = {
        {"setMask answers true; the masked clip is hit only inside its mask, its bounds stay whole",
         traceCall("a.setMask", {"@m"}) + hitTest("a", 30, 30) + hitTest("a", 10, 10) + hitTest("a", 10, 10, false),
         {"true", "true", "false", "true"}},
        {"null and undefined take the mask away; no argument changes nothing",
         call("a.setMask", {"@m"}) + traceCall("a.setMask", {"null"}) + hitTest("a", 10, 10) + call("a.setMask", {"@m"})
             + call("a.setMask", {"undefined"}) + hitTest("a", 10, 10) + call("a.setMask", {"@m"}) + traceCall("a.setMask")
             + hitTest("a", 10, 10),
         {"true", "true", "true", "undefined", "false"}},
        {"a mask is found by its path too; a path to nothing answers false and keeps the mask",
         call("a.setMask", {"\"m\""}) + hitTest("a", 10, 10) + hitTest("a", 30, 30)
             + traceCall("a.setMask", {"\"nothing\""}) + hitTest("a", 10, 10),
         {"false", "true", "false", "false"}},
        {"a new mask takes the old one's place",
         call("a.setMask", {"@m"}) + call("a.setMask", {"@m3"}) + hitTest("a", 5, 5) + hitTest("a", 30, 30),
         {"true", "false"}},
        {"a mask given to a second clip leaves the first, and masks where it is moved",
         call("a.setMask", {"@m"}) + call("b.setMask", {"@m"}) + hitTest("a", 10, 10) + hitTest("b", 60, 10)
             + set("m._x", "40") + hitTest("b", 70, 30) + hitTest("b", 90, 30),
         {"true", "false", "true", "false"}},
        {"removing the mask ends the masking",
         call("a.setMask", {"@m"}) + call("m.removeMovieClip") + hitTest("a", 10, 10), {"true"}},
        {"a clip is not its own mask", call("a.setMask", {"@a"}) + hitTest("a", 10, 10), {"true"}},
        {"the mask itself is hit on its shape, though not drawn",
         call("a.setMask", {"@m"}) + hitTest("m", 30, 30) + hitTest("m", 10, 10), {"true", "false"}},
        {"the mask of a clip hides what the clip holds",
         call("holder.setMask", {"@m2"}) + hitTest("holder.inner", 10, 65) + hitTest("holder.inner", 30, 90)
             + hitTest("holder", 30, 90) + hitTest("holder", 10, 65),
         {"true", "false", "false", "true"}},
        {"a mask inside a clip hides what it masks there",
         call("holder.inner.setMask", {"@m2"}) + hitTest("holder", 30, 90) + hitTest("holder", 10, 65),
         {"false", "true"}},
        {"a timeline mask shows its clip where it covers; a script's mask takes its place, and gives it back",
         hitTest("t", 10, 10) + hitTest("t", 50, 50) + call("t.setMask", {"@m"}) + hitTest("t", 10, 10)
             + hitTest("t", 35, 35) + call("t.setMask", {"null"}) + hitTest("t", 10, 10) + hitTest("t", 35, 35),
         {"true", "false", "false", "true", "true", "false"}},
        {"a timeline mask given a mask of its own masks nothing on its timeline any more",
         call("tm.setMask", {"@m3"}) + hitTest("t", 50, 50) + hitTest("tm", 5, 5) + hitTest("tm", 20, 20),
         {"true", "true", "false"}},
    };
    // Compared as std::string so that a failure prints readable text, with the row's name after
    // it.
    for (const Case& c : cases)
        EXPECT_EQ(traced(maskStage(c.script)).toStdString(), c.expected.join(QStringLiteral(" | ")).toStdString()) << c.name;
}

TEST(ScriptMask, ClicksPassThroughWhatAMaskHides)
{
    // "under" fills the stage beneath "a", which its mask shows only at 20..40.
    QString handlers = square("_root", "under", 0, 0, 0, 100);
    // Only these two clips get a handler, so the others, the mask "m" included, cannot take the
    // click from them. "under" has depth 0, below "a" at depth 1.
    for (const char* clip : {"a", "under"})
        handlers += QStringLiteral("push \"%1\"\ngetVariable\npush \"onRelease\"\nfunction () {\npush \"%1\"\ntrace\n}\nsetMember\n")
                        .arg(QString::fromLatin1(clip));
    struct Click {
        QPointF at;
        const char* expected;
    };
    // (30, 30) is inside "m", so "a" gets it. (10, 10) and (45, 45) are on the square of "a" but
    // outside the mask, so they fall through to "under". (70, 70) is off "a" altogether.
    const Click clicks[] = {{{30, 30}, "a"}, {{10, 10}, "under"}, {{45, 45}, "under"}, {{70, 70}, "under"}};
    for (const Click& click : clicks) {
        // A new movie for each click, so that lines holds the trace of that click alone.
        TracedMovie movie(maskStage(handlers + call("a.setMask", {"@m"})));
        movie.run(0);
        const QPointF twips = click.at * px;
        // Over, down, up at one point: onRelease needs the press and the release on the same clip,
        // and the pointer has to be there first.
        movie.running().pointerMoved(twips, false);
        movie.running().pointerMoved(twips, true);
        movie.running().pointerMoved(twips, false);
        EXPECT_EQ(movie.lines.join(QStringLiteral(" | ")).toStdString(), click.expected)
            << "click at " << click.at.x() << "," << click.at.y();
    }
}

// trace(r.xMin + "," + r.xMax + "," + r.yMin + "," + r.yMax) for r = `call`(args).
QString traceRectangle(const QString& call, const QStringList& args = {})
{
    // The result is kept in "r" so that the method is called once. xMin stays on the stack, and
    // each round adds a comma and the next side. add2 joins them as text, since "," is a string,
    // giving for instance "0,10,0,10".
    QString out = setCall("r", call, args) + value("r.xMin");
    for (const char* side : {"r.xMax", "r.yMin", "r.yMax"})
        out += QStringLiteral("push \",\"\nadd2\n") + value(QString::fromLatin1(side)) + QStringLiteral("add2\n");
    return out + QStringLiteral("trace\n");
}

TEST(ScriptMask, AClipShowingNothingHasTheFlashPlayersEmptyBounds)
{
    // The two answers are one twip apart: times 20 they are 134217727 and 134217728. Which one
    // appears depends on the space asked for and on the SWF version.
    const QString nothing = QStringLiteral("6710886.35,6710886.35,6710886.35,6710886.35");
    const QString elsewhere = QStringLiteral("6710886.4,6710886.4,6710886.4,6710886.4");
    // "e" is empty and moved to x = 30, so an answer that wrongly added its position would show.
    // "p" holds only an empty child, and "d" was drawn in and then cleared, so both must count as
    // empty too.
    const QString setUp = call("_root.createEmptyMovieClip", {"\"e\"", "10"}) + set("e._x", "30")
                          + call("_root.createEmptyMovieClip", {"\"p\"", "11"})
                          + call("p.createEmptyMovieClip", {"\"child\"", "1"}) + square("_root", "d", 12, 0, 0, 10)
                          + call("d.clear");
    struct Bounds {
        const char* name;
        QString script;
        // The version is part of the row because the same getBounds call answers differently
        // before SWF 8.
        int version;
        QStringList expected;
    };
    // getBounds without an argument answers in the clip's own space, and naming the clip itself
    // comes to the same. Only another clip as the target brings the second value, and only from
    // version 8; _width and _height do not show these huge numbers at all.
    const Bounds cases[] = {
        {"in its own space, with getBounds and getRect",
         traceRectangle("e.getBounds") + traceRectangle("e.getRect") + traceRectangle("e.getBounds", {"@e"}), 8,
         {nothing, nothing, nothing}},
        {"in another clip's space from SWF 8", traceRectangle("e.getBounds", {"@_root"}) + traceRectangle("e.getRect", {"@p"}),
         8, {elsewhere, elsewhere}},
        {"in another clip's space before SWF 8", traceRectangle("e.getBounds", {"@_root"}), 7, {nothing}},
        {"a clip holding only empty clips, a cleared drawing",
         traceRectangle("p.getBounds") + traceRectangle("d.getBounds"), 8, {nothing, nothing}},
        {"its width and height stay 0", trace("e._width") + trace("e._height"), 8, {"0", "0"}},
    };
    // These movies hold nothing but the script, without the squares and masks of maskStage().
    for (const Bounds& c : cases) {
        SwfWriter swf(100, 100, 12.0, static_cast<uint8_t>(c.version));
        swf.tag(DoAction, assembleActions(setUp + c.script));
        swf.showFrame();
        EXPECT_EQ(traced(swf.bytes()).toStdString(), c.expected.join(QStringLiteral(" | ")).toStdString()) << c.name;
    }
}

TEST(ScriptMask, BitmapDataHitTestMeetsPointsRectanglesAndBitmapsByAlpha)
{
    // bmd: 4 x 4 transparent, opaque at (1, 1), half transparent (alpha 128) at (2, 2).
    // other: 2 x 2 opaque blue in a transparent bitmap; opaque: 2 x 2 without alpha.
    const QString setUp =
        set("BitmapData", "@flash.display.BitmapData") + set("Point", "@flash.geom.Point")
        + set("Rectangle", "@flash.geom.Rectangle") + setNew("bmd", "BitmapData", {"4", "4", "true", "0"})
        + call("bmd.setPixel32", {"1", "1", "4278190080"}) + call("bmd.setPixel32", {"2", "2", "2147483648"})
        + setNew("other", "BitmapData", {"2", "2", "true", "4278190335"})
        + setNew("opaque", "BitmapData", {"2", "2", "false", "0"}) + setNew("o", "Point", {"0", "0"})
        + setNew("p11", "Point", {"1", "1"}) + setNew("p22", "Point", {"2", "2"}) + setNew("p33", "Point", {"3", "3"})
        + setNew("p55", "Point", {"5", "5"}) + setNew("pm1", "Point", {"-1", "-1"}) + setNew("p10", "Point", {"10", "10"})
        + setNew("p11b", "Point", {"11", "11"});
    // The arguments are script text in the order of BitmapData.hitTest: the bitmap's point, its
    // alpha threshold, the thing to meet, and for a second bitmap its point and threshold.
    const auto test = [](const QString& on, const QStringList& args) { return traceCall(on + QStringLiteral(".hitTest"), args); };
    // A pixel counts when its alpha is at least the threshold: alpha 128 at (2, 2) fails 255 and
    // passes 128. Threshold 0 takes any pixel inside the bitmap, so (3, 3) is hit but (5, 5) is
    // not. With its first point at (10, 10), the opaque pixel (1, 1) is met at (11, 11). "other"
    // placed at (-1, -1) overlaps "bmd" only at the transparent (0, 0), which hits with threshold
    // 0 and not with 1. In the row of bad calls each dispose must follow the calls that still need
    // that bitmap.
    const Case cases[] = {
        {"a point hits a pixel whose alpha reaches the threshold",
         test("bmd", {"@o", "255", "@p11"}) + test("bmd", {"@o", "255", "@p22"}) + test("bmd", {"@o", "128", "@p22"})
             + test("bmd", {"@o", "1", "@p33"}) + test("bmd", {"@o", "0", "@p33"}) + test("bmd", {"@o", "0", "@p55"}),
         {"true", "false", "true", "false", "true", "false"}},
        {"the first point places the bitmap",
         test("bmd", {"@p10", "255", "@p11b"}) + test("bmd", {"@p10", "255", "@p11"}), {"true", "false"}},
        {"an opaque bitmap is hit everywhere in it", test("opaque", {"@o", "255", "@p11"}) + test("opaque", {"@o", "255", "@p22"}),
         {"true", "false"}},
        {"a rectangle hits any pixel it covers",
         setNew("r1", "Rectangle", {"0", "0", "2", "2"}) + setNew("r2", "Rectangle", {"2", "2", "2", "2"})
             + setNew("r3", "Rectangle", {"3", "0", "1", "4"}) + test("bmd", {"@o", "255", "@r1"})
             + test("bmd", {"@o", "255", "@r2"}) + test("bmd", {"@o", "100", "@r2"}) + test("bmd", {"@o", "1", "@r3"}),
         {"true", "false", "true", "false"}},
        {"two bitmaps hit where pixels of both reach their thresholds",
         test("bmd", {"@o", "255", "@other", "@o", "255"}) + test("bmd", {"@o", "255", "@other", "@p22", "255"})
             + test("bmd", {"@o", "128", "@other", "@p22", "255"}) + test("bmd", {"@o", "0", "@other", "@p55", "0"})
             + test("bmd", {"@o", "1", "@other", "@pm1", "255"}) + test("bmd", {"@o", "0", "@other", "@pm1", "255"})
             + test("other", {"@p11", "255", "@bmd", "@o", "255"}),
         {"true", "false", "true", "false", "false", "true", "true"}},
        {"bad calls answer negative numbers",
         test("bmd", {"5", "255", "@p11"}) + test("bmd", {"@o", "255", "5"}) + test("bmd", {"@o", "255", "@other"})
             + call("other.dispose") + test("bmd", {"@o", "255", "@other", "@o"}) + call("bmd.dispose")
             + test("bmd", {"@o", "255", "@p11"}),
         {"-2", "-3", "-4", "-3", "-1"}},
        {"a clip showing a bitmap is hit across its rectangle, its transparent pixels too",
         call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + call("c.attachBitmap", {"@bmd", "1"})
             + hitTest("c", 3, 0) + hitTest("c", 1, 1) + hitTest("c", 5, 1),
         {"true", "true", "false"}},
    };
    // The set-up runs anew for each row, because one row disposes of "bmd" and "other".
    for (const Case& c : cases) {
        // Version 8 is the first whose movies have BitmapData and the flash.geom classes.
        SwfWriter swf(100, 100, 12.0, 8);
        swf.tag(DoAction, assembleActions(setUp + c.script));
        swf.showFrame();
        EXPECT_EQ(traced(swf.bytes()).toStdString(), c.expected.join(QStringLiteral(" | ")).toStdString()) << c.name;
    }
}

}  // namespace
