/*
 * Draws overlapping squares with blend modes and compares sampled pixels with the colours the
 * modes should give. One test runs a table of modes over a backdrop, straight on the stage and
 * inside a layer. Another checks that alpha and erase change their parent's layer and not the
 * stage, and the last that a multiplying clip is put together before it meets the backdrop. Each
 * movie has a single frame, and samples are taken where one square, both or none lie.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <string>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;
// The overlap colours in the mode table are worked out from these two, so changing either means
// working out the table again.
const QColor kBackdrop(200, 100, 50);
const QColor kSource(100, 150, 250);

// Position and size are in stage pixels; the bounds written match the rectangle exactly.
QByteArray square(uint16_t id, const QColor& color, int x, int y, int size)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(color)).rect(x * px, y * px, size * px, size * px);
    return shape.body(id, x * px, (x + size) * px, y * px, (y + size) * px);
}

// The blended square over the backdrop square, straight on the stage or
// inside a clip that makes a layer (whose pixels beside the backdrop are
// transparent, where the blended square shows as it is).
QByteArray blendedOverBackdrop(uint8_t mode, bool insideALayer)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    // The backdrop covers 10 to 60 and the blended square 40 to 90 on both axes. They overlap from
    // 40 to 60, so 50, 50 shows the mix, 20, 20 the backdrop alone and 75, 75 the blended square
    // alone.
    swf.tag(32, square(1, kBackdrop, 10, 10, 50));
    swf.tag(32, square(2, kSource, 40, 40, 50));
    const Tag backdrop{PlaceObject2, placeObject2({.depth = 1, .character = 1})};
    const Tag blended{PlaceObject3, placeObject3({.depth = 2, .character = 2, .blendMode = mode})};
    if (insideALayer) {
        // The same two placements move into a sprite, and the sprite is placed with mode 2, layer,
        // so they mix with each other before they reach the stage.
        swf.tag(DefineSprite, sprite(3, {{backdrop, blended}}));
        swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 3, .blendMode = 2}));
    } else {
        swf.tag(backdrop.code, backdrop.body);
        swf.tag(blended.code, blended.body);
    }
    swf.showFrame();
    return swf.bytes();
}

TEST(BlendRender, EachBlendModeMixesWithWhatLiesBelow)
{
    struct Case {
        uint8_t mode;
        const char* name;
        QColor overlap;
        bool checkedInsideALayer = true;  // alpha, erase and invert act differently there
    };
    // Worked on red, backdrop 200 and source 100: multiply gives 200 * 100 / 255 = 78, screen 255
    // - 55 * 155 / 255 = 222, and add is held at 255. Subtract stops at 0, as in green, 100 - 150.
    // Overlay chooses its formula by the backdrop: red 200 is in the upper half, so 255 - 2 * 55 *
    // 155 / 255 = 188. Hard light chooses by the source: red 100 is in the lower half, so 2 * 200
    // * 100 / 255 = 157.
    const Case cases[] = {
        {1, "normal", kSource},
        {2, "layer", kSource},
        {3, "multiply", QColor(78, 59, 49)},
        {4, "screen", QColor(222, 191, 251)},
        {5, "lighten", QColor(200, 150, 250)},
        {6, "darken", QColor(100, 100, 50)},
        {7, "difference", QColor(100, 50, 200)},
        {8, "add", QColor(255, 250, 255)},
        {9, "subtract", QColor(100, 0, 0)},
        {10, "invert", QColor(55, 155, 205), false},
        {11, "alpha without a layer below", kBackdrop, false},
        {12, "erase without a layer below", kBackdrop, false},
        {13, "overlay", QColor(188, 118, 98)},
        {14, "hard light", QColor(157, 127, 247)},
        {0, "unknown modes are normal", kSource},
        {200, "unknown modes are normal", kSource},
    };
    for (const Case& c : cases) {
        for (const bool insideALayer : {false, true}) {
            if (insideALayer && !c.checkedInsideALayer)
                continue;
            const std::string name = std::string(c.name) + (insideALayer ? ", inside a layer" : "");
            const QImage image = renderFrame(blendedOverBackdrop(c.mode, insideALayer), 0);
            EXPECT_TRUE(pixelNear(image, 50, 50, c.overlap, 3)) << name;
            EXPECT_TRUE(pixelNear(image, 20, 20, kBackdrop, 3)) << name;
            // Checked only in a layer: on the stage this spot lies over white, where screen, for
            // one, would give white and not kSource.
            if (insideALayer)
                EXPECT_TRUE(pixelNear(image, 75, 75, kSource, 3)) << name;
            EXPECT_TRUE(pixelNear(image, 95, 5, Qt::white, 3)) << name;
        }
    }
}

// A clip with blend mode `parentMode` holding a red square and, above it, a
// half-transparent square over its top-left corner with blend mode `childMode`.
QByteArray layerWithChild(uint8_t parentMode, uint8_t childMode)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    // The red square covers 20 to 80 and the child only 20 to 50, so 30, 30 lies under the child
    // and 70, 70 beside it.
    swf.tag(32, square(1, QColor(255, 0, 0), 20, 20, 60));
    swf.tag(32, square(2, QColor(0, 0, 0, 128), 20, 20, 30));
    swf.tag(DefineSprite, sprite(3, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})},
                                      {PlaceObject3, placeObject3({.depth = 2, .character = 2, .blendMode = childMode})}}}));
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 3, .blendMode = parentMode}));
    swf.showFrame();
    return swf.bytes();
}

TEST(BlendRender, AlphaAndEraseActOnTheLayerOfTheirParent)
{
    struct Case {
        uint8_t parent, child;
        const char* name;
        QColor underChild, besideChild;
    };
    // The child's opacity is 128 / 255. Alpha keeps that share of the red, so white adds 127 to
    // green and blue; beside the child the share is 0 and the stage shows. Erase keeps the other
    // 127 / 255, so white adds 128, and red beside the child stays whole. A multiply parent gives
    // the same as a layer because the stage is white.
    const Case cases[] = {
        {2, 11, "alpha keeps the layer where the child is, as much as it is opaque",
         QColor(255, 127, 127), Qt::white},
        {2, 12, "erase removes the layer where the child is", QColor(255, 128, 128), QColor(255, 0, 0)},
        {3, 11, "any blended parent is a layer", QColor(255, 127, 127), Qt::white},
    };
    for (const Case& c : cases) {
        const QImage image = renderFrame(layerWithChild(c.parent, c.child), 0);
        EXPECT_TRUE(pixelNear(image, 30, 30, c.underChild, 4)) << c.name;
        EXPECT_TRUE(pixelNear(image, 70, 70, c.besideChild, 4)) << c.name;
        EXPECT_TRUE(pixelNear(image, 10, 10, Qt::white, 4)) << c.name;
    }
}

TEST(BlendRender, AMultiplyClipBlendsAsOneGroup)
{
    // Two overlapping squares in a multiply clip: the upper covers the lower
    // inside the clip, and only the result multiplies the backdrop.
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    // The grey covers the whole stage, so it is the backdrop wherever the clip is sampled.
    swf.tag(32, square(1, QColor(128, 128, 128), 0, 0, 100));
    swf.tag(32, square(2, QColor(255, 0, 0), 20, 20, 40));
    swf.tag(32, square(3, QColor(0, 0, 255), 40, 40, 40));
    swf.tag(DefineSprite, sprite(4, {{{PlaceObject2, placeObject2({.depth = 1, .character = 2})},
                                      {PlaceObject2, placeObject2({.depth = 2, .character = 3})}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
    swf.tag(PlaceObject3, placeObject3({.depth = 2, .character = 4, .blendMode = 3}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    EXPECT_TRUE(pixelNear(image, 30, 30, QColor(128, 0, 0), 3));
    // Were the squares multiplied one by one, red would leave 128, 0, 0 here and blue would turn
    // that black.
    EXPECT_TRUE(pixelNear(image, 50, 50, QColor(0, 0, 128), 3));  // blue over red, then multiplied
    EXPECT_TRUE(pixelNear(image, 90, 10, QColor(128, 128, 128), 3));
}

}  // namespace
