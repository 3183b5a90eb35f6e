/*
 * Places shapes with filters, bitmap caching or an opaque background and probes the painted pixels
 * where each effect should or should not reach. Builders return a whole movie, tables pair it with
 * probes, and a loop renders frame 0 and compares. The last test instead steps one player through
 * several frames, since a kept layer matters only when the same player paints again. In the filter
 * table the object is a 40 px square at (30, 30), so x from 30 to 70 is the object and the rest is
 * effect or bare stage.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfFilterBuilder.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include "platform/flash/player/RunningMovie.h"

#include <string>

namespace {

using namespace SwfTagBuilder;
namespace filters = SwfFilterBuilder;

constexpr int px = 20;
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);

// A red square of 40 px at (30, 30) on a white 100 x 100 stage, drawn with `filterList`.
QByteArray squareWith(const QByteArray& filterList, std::optional<QByteArray> colorTransform = {})
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(kRed)).rect(0, 0, 40 * px, 40 * px);
    swf.tag(shape.tagCode(), shape.body(1, 0, 40 * px, 0, 40 * px));
    // Filters need PlaceObject3, since the older placement tags have no field for them.
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(30 * px, 30 * px),
                                        .colorTransform = colorTransform, .filters = filterList}));
    swf.showFrame();
    return swf.bytes();
}

// Probes on soft edges, where the colour changes from pixel to pixel, ask for a wider tolerance
// than the default.
struct Probe {
    QPoint at;
    QColor colour;
    int tolerance = 12;
};

struct FilterCase {
    std::string name;
    QByteArray filterList;
    std::vector<Probe> probes;
    std::optional<QByteArray> colorTransform = {};
};

// Angle 0 points right, so the shadow of a square at 30..70 covers 40..80. An outer shadow shows
// alone at 70..80; an inner one darkens what the shifted copy leaves bare, 30..40.
filters::Shadow shadowRight(bool inner = false, bool knockout = false, bool hide = false)
{
    return {.color = Qt::black, .angleDegrees = 0, .distance = 10, .inner = inner, .knockout = knockout,
            .hideObject = hide};
}

// At 45 degrees a distance of 8 moves about 5.7 px right and as much down. The highlight falls
// along the left and top edges and the shadow along the right and bottom ones, so the probes stay
// within 3 px of an edge.
filters::Bevel bevel(bool inner, bool onTop)
{
    return {.shadow = kBlue, .highlight = kYellow, .angleDegrees = 45, .distance = 8, .inner = inner, .onTop = onTop};
}

// Runs from highlight through a clear middle to shadow, so a gradient bevel with it paints the
// same yellow and blue edges as the plain inner bevel and can be probed at the same pixels.
const QGradientStops kBevelRamp{{0.0, kYellow}, {0.5, QColor(0, 0, 0, 0)}, {1.0, kBlue}};

// Knockout takes the object away but keeps the hole it makes in the shadow, so 35 and 50 are both
// white. Hiding the object drops that hole too, and the shadow, which starts at 40, shows at 50.
TEST(FilterRender, EachFilterAndFlagPaintsWhereFlashPaintsIt)
{
    // A blur of 20 px averages about 10 px to each side, so one pass leaves the edge at 30 half
    // red and ends near 20, short of 18; three passes do reach 18. The first convolution has its
    // only weight on the left neighbour: pixel 30 takes the empty 29 and turns black because its
    // alpha is kept, while 31 takes the red of 30.
    const std::vector<FilterCase> cases{
        {"drop shadow under the object",
         filters::list({filters::dropShadow(shadowRight())}),
         {{{75, 50}, Qt::black}, {{50, 50}, kRed}, {{25, 50}, Qt::white}}},
        {"drop shadow, knockout",
         filters::list({filters::dropShadow(shadowRight(false, true))}),
         {{{75, 50}, Qt::black}, {{50, 50}, Qt::white}, {{35, 50}, Qt::white}}},
        {"drop shadow, object hidden",
         filters::list({filters::dropShadow(shadowRight(false, false, true))}),
         {{{50, 50}, Qt::black}, {{35, 50}, Qt::white}}},
        {"inner shadow",
         filters::list({filters::dropShadow(shadowRight(true))}),
         {{{33, 50}, Qt::black}, {{60, 50}, kRed}, {{75, 50}, Qt::white}}},
        {"inner shadow, knockout",
         filters::list({filters::dropShadow(shadowRight(true, true))}),
         {{{33, 50}, Qt::black}, {{60, 50}, Qt::white}}},
        {"shadow faded with the object's colour transform",
         filters::list({filters::dropShadow(shadowRight())}),
         {{{75, 50}, QColor(128, 128, 128)}, {{50, 50}, QColor(255, 128, 128)}},
         colorTransform(256, 256, 256, 128)},
        {"blur, one pass",
         filters::list({filters::blur(20, 20, 1)}),
         {{{30, 50}, QColor(255, 128, 128), 20}, {{50, 50}, kRed}, {{18, 50}, Qt::white}}},
        {"blur, three passes spread further",
         filters::list({filters::blur(20, 20, 3)}),
         {{{18, 50}, QColor(255, 200, 200), 30}}},
        {"glow",
         filters::list({filters::glow({.color = QColor(0, 255, 0), .blurX = 10, .blurY = 10, .strength = 2})}),
         {{{72, 50}, QColor(128, 255, 128), 25}, {{50, 50}, kRed}, {{85, 50}, Qt::white}}},
        {"inner glow",
         filters::list({filters::glow({.color = QColor(0, 255, 0), .blurX = 10, .blurY = 10, .strength = 2,
                                       .inner = true})}),
         {{{32, 50}, QColor(128, 128, 0), 25}, {{50, 50}, kRed}, {{25, 50}, Qt::white}}},
        {"inner bevel",
         filters::list({filters::bevel(bevel(true, false))}),
         {{{31, 50}, kYellow}, {{68, 50}, kBlue}, {{50, 50}, kRed}, {{28, 50}, Qt::white}}},
        {"outer bevel",
         filters::list({filters::bevel(bevel(false, false))}),
         {{{28, 50}, kYellow}, {{71, 50}, kBlue}, {{50, 50}, kRed}, {{31, 50}, kRed}}},
        {"full bevel on top",
         filters::list({filters::bevel(bevel(false, true))}),
         {{{28, 50}, kYellow}, {{31, 50}, kYellow}, {{50, 50}, kRed}}},
        {"gradient glow",
         filters::list({filters::gradientGlow({{0.0, QColor(0, 0, 255, 0)}, {1.0, kBlue}},
                                              {.blurX = 10, .blurY = 10, .distance = 0, .strength = 2})}),
         {{{72, 50}, QColor(128, 128, 255), 25}, {{50, 50}, kRed}}},
        {"gradient bevel",
         filters::list({filters::gradientBevel(kBevelRamp, bevel(true, false))}),
         {{{31, 50}, kYellow}, {{68, 50}, kBlue}, {{50, 50}, kRed}}},
        {"convolution takes the left neighbour, keeping alpha",
         filters::list({filters::convolution(3, 1, 1, 0, {1, 0, 0}, QColor(0, 0, 0, 0), true, true)}),
         {{{30, 50}, Qt::black}, {{31, 50}, kRed}, {{29, 50}, Qt::white}}},
        {"convolution with divisor",
         filters::list({filters::convolution(1, 1, 2, 0, {1}, QColor(0, 0, 0, 0), true, true)}),
         {{{50, 50}, QColor(128, 0, 0)}}},
        {"colour matrix swaps red and blue",
         filters::list({filters::colorMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})}),
         {{{50, 50}, kBlue}}},
        {"filters run in order",
         filters::list({filters::colorMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}),
                        filters::dropShadow(shadowRight())}),
         {{{50, 50}, kBlue}, {{75, 50}, Qt::black}}},
    };
    for (const FilterCase& c : cases) {
        // The colour transform acts on the filtered result as one picture. At half alpha the
        // centre is red over white, (255, 128, 128); fading shadow and square one by one would let
        // the shadow through and darken it.
        const QImage image = renderFrame(squareWith(c.filterList, c.colorTransform), 0);
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(pixelNear(image, probe.at.x(), probe.at.y(), probe.colour, probe.tolerance)) << c.name;
    }
}

// Filters reach the object from the view, from button records and from the
// bitmap caching flags.
struct Scene {
    std::string name;
    QByteArray movie;
    std::vector<Probe> probes;
    QSize view = QSize(100, 100);
};

// A shadow 10 px to the right of an object placed at half its size; the view is twice the stage.
QByteArray halfSizedWithShadow()
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(kRed)).rect(0, 0, 80 * px, 80 * px);
    swf.tag(shape.tagCode(), shape.body(1, 0, 80 * px, 0, 80 * px));
    // Scaled to 40 px at (30, 30), the object covers 60..140 in the doubled view and its shadow
    // reaches 160. If the object's own half size counted too, the shadow would stop at 150 and the
    // probe there would be white.
    QTransform half = QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(30 * px, 30 * px);
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 1, .matrix = half,
                                        .filters = filters::list({filters::dropShadow(shadowRight())})}));
    swf.showFrame();
    return swf.bytes();
}

QByteArray buttonWithShadow()
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(kRed)).rect(0, 0, 40 * px, 40 * px);
    swf.tag(shape.tagCode(), shape.body(1, 0, 40 * px, 0, 40 * px));
    SwfBitWriter button;
    button.u16(2);
    button.u8(0);
    button.u16(0);
    // 0x10 and 0x20 announce a filter list and a blend mode. Both have to follow the colour
    // transform in that order, or the reader would take their bytes for other fields.
    button.u8(0x0F | 0x10 | 0x20);  // every state, with filters and a blend mode
    button.u16(1);
    button.u16(1);
    button.bytes(matrix(QTransform()));
    button.bytes(colorTransform(256, 256, 256, 256));
    button.bytes(filters::list({filters::dropShadow(shadowRight())}));
    button.u8(1);  // normal
    button.u8(0);
    swf.tag(DefineButton2, button.data());
    // The placement carries no filter, so the shadow can only come from the button's record.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2, .matrix = QTransform::fromTranslate(30 * px, 30 * px)}));
    swf.showFrame();
    return swf.bytes();
}

// Two red squares with a gap between them, cached as a bitmap, with `background` or none.
QByteArray cachedAsBitmap(std::optional<QColor> background)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder shape;
    // Once placed, the squares lie at 30..40 and 60..70, so (50, 50) falls in the gap yet within
    // the shape's bounds. A background fills it; without one the white stage shows.
    shape.fill1(shape.solidFill(kRed)).rect(0, 0, 10 * px, 10 * px).rect(30 * px, 30 * px, 10 * px, 10 * px);
    swf.tag(shape.tagCode(), shape.body(1, 0, 40 * px, 0, 40 * px));
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(30 * px, 30 * px),
                                        .cacheAsBitmap = true, .background = background}));
    swf.showFrame();
    return swf.bytes();
}

TEST(FilterRender, EffectsReachTheObjectFromEveryPlaceTheyAreGiven)
{
    const std::vector<Scene> scenes{
        {"filter amounts scale with the view, not with the object", halfSizedWithShadow(),
         {{{150, 100}, Qt::black}, {{163, 100}, Qt::white}},  // 140..160: 10 stage px = 20 device px
         QSize(200, 200)},
        {"button records carry their filters", buttonWithShadow(), {{{75, 50}, Qt::black}, {{50, 50}, kRed}}},
        {"an opaque background fills the object's bounds", cachedAsBitmap(QColor(0, 255, 0)),
         {{{35, 35}, kRed}, {{50, 50}, QColor(0, 255, 0)}, {{20, 20}, Qt::white}}},
        {"a bitmap cache alone shows the object as it is", cachedAsBitmap(std::nullopt),
         {{{35, 35}, kRed}, {{65, 65}, kRed}, {{50, 50}, Qt::white}, {{20, 20}, Qt::white}}},
    };
    for (const Scene& scene : scenes) {
        // Probes count pixels of the view, so in a 200 px view they are twice the stage's
        // positions.
        const QImage image = renderFrame(scene.movie, 0, scene.view);
        for (const Probe& probe : scene.probes)
            EXPECT_TRUE(pixelNear(image, probe.at.x(), probe.at.y(), probe.colour, probe.tolerance)) << scene.name;
    }
}

TEST(FilterRender, AFilterMovedOffTheObjectByALaterPlaceStaysUntilReplaced)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(kRed)).rect(0, 0, 40 * px, 40 * px);
    swf.tag(shape.tagCode(), shape.body(1, 0, 40 * px, 0, 40 * px));
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(30 * px, 30 * px),
                                        .filters = filters::list({filters::dropShadow(shadowRight())})}));
    swf.showFrame();
    // Frame 1 moves the object and leaves its filters alone; frame 2 clears them.
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .matrix = QTransform::fromTranslate(20 * px, 30 * px), .move = true}));
    swf.showFrame();
    // An empty list differs from none given: it replaces the object's filters with nothing, while
    // the move before left the field out and so kept them.
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .move = true, .filters = filters::list({})}));
    swf.showFrame();
    const QByteArray movie = swf.bytes();
    // In both frames the square covers 20..60, so 65 can only show its shadow or the stage. In
    // frame 0 the same pixel lies on the square itself.
    EXPECT_TRUE(pixelNear(renderFrame(movie, 1), 65, 50, Qt::black));
    EXPECT_TRUE(pixelNear(renderFrame(movie, 2), 65, 50, Qt::white));
}

// A clip with a shadow, or cached as a bitmap, whose child stands still,
// then moves: its layer is kept while nothing in it changes and made anew
// when it does.
TEST(FilterRender, ALayerIsKeptOnlyWhileItsContentStaysTheSame)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> filterList;
        std::optional<bool> cacheAsBitmap;
        std::vector<Probe> still, moved;
    };
    // The child covers 10..30 and later 50..70, with its shadow 10 px further right. Pixel 35 is
    // shadow at first and must be white after the move; a stale layer would still be black there.
    const Case cases[] = {
        {"filtered", filters::list({filters::dropShadow(shadowRight())}), std::nullopt,
         {{{35, 40}, Qt::black}, {{20, 40}, kRed}},
         {{{35, 40}, Qt::white}, {{75, 40}, Qt::black}, {{60, 40}, kRed}}},
        {"cached as a bitmap", std::nullopt, true,
         {{{20, 40}, kRed}, {{35, 40}, Qt::white}},
         {{{20, 40}, Qt::white}, {{60, 40}, kRed}, {{75, 40}, Qt::white}}},
    };
    for (const Case& c : cases) {
        SwfWriter swf(100, 100);
        swf.setBackground(255, 255, 255);
        SwfShapeBuilder shape;
        shape.fill1(shape.solidFill(kRed)).rect(0, 0, 20 * px, 20 * px);
        swf.tag(shape.tagCode(), shape.body(1, 0, 20 * px, 0, 20 * px));
        // A move names no character, so the child already at depth 1 is shifted and not replaced.
        const auto placeAt = [](int x, bool move) {
            return Tag{PlaceObject2, placeObject2({.depth = 1, .character = move ? std::nullopt : std::optional<uint16_t>(1),
                                                   .matrix = QTransform::fromTranslate(x * px, 30 * px), .move = move})};
        };
        // Frame 1 is empty and gives a second paint of unchanged content; frame 2 moves the child.
        // The clip's own placement on the stage stays as it is, so the change has to be noticed
        // from inside the clip.
        swf.tag(DefineSprite, sprite(2, {{placeAt(10, false)}, {}, {placeAt(50, true)}, {}}));
        swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 2, .filters = c.filterList,
                                            .cacheAsBitmap = c.cacheAsBitmap}));
        for (int frame = 0; frame < 4; ++frame)
            swf.showFrame();

        // One player has to serve all the frames: the paint at frame 0 makes the layer that the
        // paint at frame 1 can use again.
        RenderedMovie played(swf.bytes());
        played.gotoFrame(0);
        played.paint();
        played.showFrame(1);
        const QImage still = played.paint();
        // The cast throws std::bad_cast unless the renderer is a RunningMovie. A count above 0
        // shows that a layer is held after the second paint.
        EXPECT_GT(dynamic_cast<flash::RunningMovie&>(played.renderer()).rasterCache().cachedPixels(), 0) << c.name;
        for (const Probe& probe : c.still)
            EXPECT_TRUE(pixelNear(still, probe.at.x(), probe.at.y(), probe.colour, probe.tolerance)) << c.name;
        played.showFrame(2);
        const QImage moved = played.paint();
        for (const Probe& probe : c.moved)
            EXPECT_TRUE(pixelNear(moved, probe.at.x(), probe.at.y(), probe.colour, probe.tolerance)) << c.name;
    }
}

}  // namespace
