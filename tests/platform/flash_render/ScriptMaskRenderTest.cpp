// Masks set by scripts (setMask) as painted: where the masked clip shows,
// that the mask is not drawn itself, how masks are replaced, moved and
// removed, alpha masks between clips cached as bitmaps, and the repainting
// a new mask calls for.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_render/RenderHarness.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/FrameDamage.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QPainter>

#include <vector>

namespace {

using namespace script;

// Twips per pixel, for shapes written into the SWF. The drawing calls in scripts take whole pixels
// and do not use it.
constexpr int px = 20;
using SwfTagBuilder::DoAction;
using SwfTagBuilder::PlaceObject2;
using SwfTagBuilder::DefineSprite;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kHalfRed(255, 128, 128);  // red at half alpha over white

// createEmptyMovieClip(`name`, `depth`) in `parent`, filled with a rectangle of `colour` at `alpha` percent.
QString rectangle(const QString& parent, const QString& name, int depth, QRect area, int colour, int alpha = 100)
{
    // Corners are computed as left plus width because QRect::right() is one less: for QRect(30,
    // 30, 40, 40) it gives 69, not 70. The path has three lineTo calls, and endFill closes the
    // fourth side.
    const QString clip = parent + QLatin1Char('.') + name;
    const auto n = [](int v) { return QString::number(v); };
    return call(parent + QStringLiteral(".createEmptyMovieClip"), {QStringLiteral("\"%1\"").arg(name), n(depth)})
           + call(clip + QStringLiteral(".beginFill"), {n(colour), n(alpha)})
           + call(clip + QStringLiteral(".moveTo"), {n(area.left()), n(area.top())})
           + call(clip + QStringLiteral(".lineTo"), {n(area.left() + area.width()), n(area.top())})
           + call(clip + QStringLiteral(".lineTo"), {n(area.left() + area.width()), n(area.top() + area.height())})
           + call(clip + QStringLiteral(".lineTo"), {n(area.left()), n(area.top() + area.height())})
           + call(clip + QStringLiteral(".endFill"));
}

// The first frame of a white 100 x 100 SWF 8 movie running `script`, painted
// at 1:1; with `timelineMask`, a mask of 0..30 x 0..30 on the timeline covers
// every clip the script makes.
QImage paintScript(const QString& script, bool timelineMask = false)
{
    SwfWriter swf(100, 100, 12.0, 8);
    swf.setBackground(255, 255, 255);
    // The mask sits at depth 1 and clips up to 65535, the highest depth 16 bits can hold, so the
    // clips made by the script fall within its range.
    if (timelineMask) {
        SwfShapeBuilder corner;
        corner.fill1(corner.solidFill(Qt::black)).rect(0, 0, 30 * px, 30 * px);
        swf.tag(corner.tagCode(), corner.body(1, 0, 30 * px, 0, 30 * px));
        swf.tag(PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1, .clipDepth = 65535}));
    }
    // The stop is joined straight onto the text, so `script` has to end with a line break, as the
    // strings built by call() and set() here do.
    swf.tag(DoAction, assembleActions(script + QStringLiteral("stop\n")));
    swf.showFrame();
    return paintFirstScriptedFrame(swf.bytes());
}

struct Probe {
    QPoint at;
    QColor colour;
};

// `timelineMask` comes last and has a default, so cases that don't need the timeline's mask can
// leave it out of their braces.
struct Case {
    const char* name;
    QString script;
    std::vector<Probe> probes;
    bool timelineMask = false;
};

// Runs the script in a movie of its own, so no mask carries over from one case to the next. The
// tolerance is 10, a little wider than the harness default of 8.
void expectProbes(const Case& c)
{
    const QImage image = paintScript(c.script, c.timelineMask);
    for (const Probe& probe : c.probes)
        EXPECT_TRUE(pixelNear(image, probe.at.x(), probe.at.y(), probe.colour, 10))
            << c.name << ": at " << probe.at.x() << "," << probe.at.y();
}

// "red" fills the stage; "m", a black square 30..70, is over it.
const QString kRedUnderMask = rectangle("_root", "red", 1, QRect(0, 0, 100, 100), 0xFF0000)
                              + rectangle("_root", "m", 2, QRect(30, 30, 40, 40), 0);

TEST(ScriptMaskRender, AMaskedClipShowsOnlyInsideItsMaskWhichIsNotDrawn)
{
    // The mask is black and the masked clip red, so black at (50, 50) means the mask is drawn as
    // an ordinary clip, and red means it is masking or gone. In the holder case, the parent's _x
    // of 20 puts the 20 px mask at 20..40, so (30, 10) is red and (10, 10) white. In the scaled
    // case, red shrinks to 0..50 while the mask stays at 30..70 on the stage, which leaves red in
    // 30..50: 40 is inside, 20 and 60 are not.
    const Case cases[] = {
        {"without a mask both show", kRedUnderMask, {{{50, 50}, kBlack}, {{10, 10}, kRed}}},
        {"masked", kRedUnderMask + call("red.setMask", {"@m"}),
         {{{50, 50}, kRed}, {{32, 32}, kRed}, {{10, 10}, Qt::white}, {{90, 50}, Qt::white}}},
        {"setMask(null) draws both again", kRedUnderMask + call("red.setMask", {"@m"}) + call("red.setMask", {"null"}),
         {{{50, 50}, kBlack}, {{10, 10}, kRed}}},
        {"a new mask takes the old one's place, which is drawn again",
         kRedUnderMask + rectangle("_root", "m3", 3, QRect(0, 0, 20, 20), 0) + call("red.setMask", {"@m"})
             + call("red.setMask", {"@m3"}),
         {{{10, 10}, kRed}, {{50, 50}, kBlack}, {{90, 90}, Qt::white}}},
        {"removing the mask ends the masking", kRedUnderMask + call("red.setMask", {"@m"}) + call("m.removeMovieClip"),
         {{{50, 50}, kRed}, {{10, 10}, kRed}}},
        {"a mask follows its parent on the stage",
         kRedUnderMask + call("_root.createEmptyMovieClip", {"\"holder\"", "4"}) + set("holder._x", "20")
             + rectangle("holder", "hm", 1, QRect(0, 0, 20, 20), 0) + call("red.setMask", {"@holder.hm"}),
         {{{30, 10}, kRed}, {{10, 10}, Qt::white}, {{50, 50}, kBlack}}},
        {"a masked clip inside a scaled parent meets the mask where the mask is",
         call("_root.createEmptyMovieClip", {"\"half\"", "1"}) + set("half._xscale", "50")
             + rectangle("half", "red", 1, QRect(0, 0, 100, 100), 0xFF0000) + rectangle("_root", "m", 2, QRect(30, 30, 40, 40), 0)
             + call("half.red.setMask", {"@m"}),
         {{{40, 50}, kRed}, {{60, 50}, Qt::white}, {{20, 50}, Qt::white}}},
    };
    for (const Case& c : cases)
        expectProbes(c);
}

TEST(ScriptMaskRender, AMaskMasksOneClipAtATime)
{
    // "red" fills the top half, "blue" the bottom; "m" covers 30..70 across both.
    const QString halves = rectangle("_root", "red", 1, QRect(0, 0, 100, 50), 0xFF0000)
                           + rectangle("_root", "blue", 2, QRect(0, 50, 100, 50), 0x0000FF)
                           + rectangle("_root", "m", 3, QRect(30, 30, 40, 40), 0);
    // Had red kept the mask, (10, 10) would be white; it is red again because the second setMask
    // took the mask away. Blue now shows inside 30..70 alone, so (50, 60) is blue and (10, 90)
    // white. Black at neither (50, 40) nor (50, 60) shows that the mask itself stays undrawn.
    expectProbes({"given to blue, the mask leaves red",
                  halves + call("red.setMask", {"@m"}) + call("blue.setMask", {"@m"}),
                  {{{10, 10}, kRed}, {{50, 40}, kRed}, {{50, 60}, kBlue}, {{10, 90}, Qt::white}}});
}

TEST(ScriptMaskRender, AScriptsMaskTakesThePlaceOfTheTimelines)
{
    // The two masks don't overlap at the probes, which tells replacing from intersecting. The
    // timeline's mask covers 0..30 and the script's 30..70: with the script's in force, (10, 10)
    // turns white and (50, 50) red. If both applied, both points would be white.
    const Case cases[] = {
        {"the timeline's mask alone", kRedUnderMask, {{{10, 10}, kRed}, {{50, 50}, Qt::white}}, true},
        {"the script's instead", kRedUnderMask + call("red.setMask", {"@m"}), {{{10, 10}, Qt::white}, {{50, 50}, kRed}}, true},
    };
    for (const Case& c : cases)
        expectProbes(c);
}

TEST(ScriptMaskRender, AlphaCountsOnlyWhenMaskAndMaskedAreCachedAsBitmaps)
{
    // The mask is filled at 50 percent. Where its alpha counts, red over white comes out near
    // (255, 128, 128); where just its area counts, the red is full. Its black colour plays no part
    // in either result.
    const QString halfMask = rectangle("_root", "red", 1, QRect(0, 0, 100, 100), 0xFF0000)
                             + rectangle("_root", "m", 2, QRect(30, 30, 40, 40), 0, 50) + call("red.setMask", {"@m"});
    const Case cases[] = {
        {"neither cached: the fill's area", halfMask, {{{50, 50}, kRed}, {{10, 10}, Qt::white}}},
        {"only the mask cached", halfMask + set("m.cacheAsBitmap", "true"), {{{50, 50}, kRed}}},
        {"both cached: the mask's alpha", halfMask + set("m.cacheAsBitmap", "true") + set("red.cacheAsBitmap", "true"),
         {{{50, 50}, kHalfRed}, {{10, 10}, Qt::white}}},
    };
    for (const Case& c : cases)
        expectProbes(c);
}

// Compares the state recorded before the script runs with the state after it. Neither clip moves
// or changes its shape between the two frames, so the region to repaint has to come from the
// change of mask.
TEST(ScriptMaskRender, ANewMaskRepaintsWhatItHides)
{
    // Frame 1: "red" fills the stage under "m", a square of 30..70, both from
    // the timeline; frame 2 masks red with m, which hides red outside 30..70.
    SwfWriter swf(100, 100, 12.0, 8);
    SwfShapeBuilder full;
    full.fill1(full.solidFill(kRed)).rect(0, 0, 100 * px, 100 * px);
    swf.tag(full.tagCode(), full.body(1, 0, 100 * px, 0, 100 * px));
    // Wraps the shape in a sprite because a script can call setMask on a movie clip, which has a
    // name, and not on a bare shape.
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    SwfShapeBuilder square;
    // The square is drawn at 30..70 in its own coordinates, since it is placed below without a
    // matrix.
    square.fill1(square.solidFill(kBlack)).rect(30 * px, 30 * px, 40 * px, 40 * px);
    swf.tag(square.tagCode(), square.body(3, 30 * px, 70 * px, 30 * px, 70 * px));
    swf.tag(DefineSprite, SwfTagBuilder::sprite(4, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 3})}}}));
    // The arguments are depth, character and name: sprite 2 goes to depth 1 as "red", and sprite 4
    // to depth 2 as "m", above it.
    swf.tag(PlaceObject2, SwfInteractive::placeNamed(1, 2, QStringLiteral("red")));
    swf.tag(PlaceObject2, SwfInteractive::placeNamed(2, 4, QStringLiteral("m")));
    swf.showFrame();
    // Written after the first showFrame, so the action belongs to frame 2 and has not run when the
    // movie starts.
    swf.tag(DoAction, assembleActions(call("red.setMask", {"@m"}) + QStringLiteral("stop\n")));
    swf.showFrame();
    flash::ScriptedMovie movie(flash::ParseSwf(swf.bytes()), QStringLiteral("test movie"));
    movie.running().start();
    const QTransform stageToDevice = QTransform::fromScale(1 / 20.0, 1 / 20.0);
    const QRect view(0, 0, 100, 100);
    flash::FrameDamage damage;
    // Has to come before tick(), which enters frame 2 and runs setMask; recorded later, both
    // states would be the same and no change would be found.
    damage.record(movie.running().root().children, stageToDevice, view);
    movie.running().tick();
    const QRegion changed = damage.since(movie.running().root().children, nullptr, stageToDevice, view);
    // This point lies outside the mask and goes from red to white, although the mask clip itself
    // never covered it.
    EXPECT_TRUE(changed.contains(QPoint(10, 10)));
    // Here the black square stops being drawn and the red under it appears.
    EXPECT_TRUE(changed.contains(QPoint(50, 50)));
}

}  // namespace
