/*
 * Checks how strokes are drawn: their width under scaling, pixel hinting, end caps and closing
 * joins. Each test goes through a small set of cases, builds a line with lineStyle2(), wraps it
 * with movieOf() and probes pixels next to where the stroke's edge should be. The probe positions
 * are worked out from the line's geometry, so moving a line means moving its probes too.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <cmath>
#include <vector>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;
// Red is 0 here and 255 on the white stage, so the red channel alone shows how much ink a pixel
// holds.
const QColor kInk(0, 0, 200);

// Places the shape as character 1 with the given matrix, the identity by default, so a test can
// scale the object separately from the view.
QByteArray movieOf(const SwfShapeBuilder& shape, const QTransform& placed = {})
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(shape.tagCode(), shape.body(1, 0, 100 * px, 0, 100 * px));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = placed}));
    swf.showFrame();
    return swf.bytes();
}

TEST(StrokeRender, WidthFollowsTheScalingFlagsAndTheView)
{
    struct Case {
        const char* name;
        int widthTwips;
        SwfShapeBuilder::LineStyle2 flags;
        double scaleX, scaleY;
        double halfWidth;  // device pixels, in a view twice the stage
    };
    // 80 twips are 4 px, or 8 device pixels in the doubled view, hence a half width of 4. Scaling
    // the object by 2 doubles that to 8 unless both flags forbid it. With one flag set, the other
    // axis decides: scales 3 and 1 without horizontal scaling still give 4.
    const Case cases[] = {
        {"scaling", 80, {}, 1, 1, 4},
        {"scaling with its object", 80, {}, 2, 2, 8},
        {"scaling with neither axis keeps the view's scale", 80, {.noHScale = true, .noVScale = true}, 2, 2, 4},
        {"no horizontal scale takes the vertical one", 80, {.noHScale = true}, 3, 1, 4},
        {"no vertical scale takes the horizontal one", 80, {.noVScale = true}, 1, 3, 4},
        {"a hairline is one device pixel", 0, {}, 2, 2, 0.5},
        {"a thinner line is drawn one device pixel wide", 2, {}, 1, 1, 0.5},
    };
    for (const Case& c : cases) {
        // The extended line styles exist only in DefineShape4, hence the 4.
        SwfShapeBuilder shape(4);
        shape.line(shape.lineStyle2(c.widthTwips, kInk, c.flags)).moveTo(5 * px, 10 * px).lineTo(25 * px, 10 * px);
        const QImage image =
            renderFrame(movieOf(shape, QTransform::fromScale(c.scaleX, c.scaleY)), 0, QSize(200, 200));
        // The line's middle is at (15, 10) px, which is (30, 20) in the doubled view before the
        // object's own scale is applied.
        const int x = static_cast<int>(30 * c.scaleX);
        const int y = static_cast<int>(20 * c.scaleY);
        if (c.halfWidth >= 1) {
            // For a half width of 4 at y = 20 the stroke ends at 24: row 22 must be inked and row
            // 25 white. The gap leaves room for a softened edge.
            EXPECT_TRUE(pixelNear(image, x, y + static_cast<int>(c.halfWidth) - 2, kInk)) << c.name;
            EXPECT_TRUE(pixelNear(image, x, y + static_cast<int>(c.halfWidth) + 1, Qt::white)) << c.name;
        } else {
            // The thin line is centred on the boundary between rows y - 1 and y, so its ink may
            // land in either or be shared by both. Red under 200 means that a bit over a fifth of
            // the pixel is covered.
            const bool inked = image.pixelColor(x, y).red() < 200 || image.pixelColor(x, y - 1).red() < 200;
            EXPECT_TRUE(inked) << c.name;
            EXPECT_TRUE(pixelNear(image, x, y + 2, Qt::white)) << c.name;
        }
    }
}

// A horizontal line at 10.3 px down a 100 x 100 view: hinted, it lies on
// whole pixel rows (centred on a row for odd widths, between rows for even
// ones); otherwise it is spread over the rows it crosses.
TEST(StrokeRender, PixelHintingPutsLinesOnWholePixels)
{
    struct Case {
        const char* name;
        int widthTwips;
        bool hinted;
        std::vector<int> inkedRows, clearRows;
        int partlyInkedRow = -1;  // neither clear nor fully inked
    };
    // 206 twips are 10.3 px. Without hinting, a 1 px line spans 9.8 to 10.8 and covers about 20%
    // of row 9 and 80% of row 10. Hinted at 2 px, it is centred on the edge at 10 and fills rows 9
    // and 10.
    const Case cases[] = {
        {"one pixel, hinted, fills its row", 20, true, {10}, {9, 11}},
        {"one pixel, not hinted, spreads over two rows", 20, false, {}, {8, 11}, 10},
        {"two pixels, hinted, fill the two rows around the nearest edge", 40, true, {9, 10}, {8, 11}},
        {"three pixels, hinted, centred on a row", 60, true, {9, 10, 11}, {8, 12}},
    };
    for (const Case& c : cases) {
        SwfShapeBuilder shape(4);
        shape.line(shape.lineStyle2(c.widthTwips, kInk, {.startCap = 1, .endCap = 1, .pixelHinting = c.hinted}))
            .moveTo(20 * px, 206)
            .lineTo(80 * px, 206);
        const QImage image = renderFrame(movieOf(shape), 0);
        for (int row : c.inkedRows)
            EXPECT_TRUE(pixelNear(image, 50, row, kInk, 10)) << c.name << ", row " << row;
        for (int row : c.clearRows)
            EXPECT_TRUE(pixelNear(image, 50, row, Qt::white, 10)) << c.name << ", row " << row;
        if (c.partlyInkedRow >= 0) {
            // Both checks are needed: a partly covered row must match neither the full ink nor the
            // background.
            EXPECT_FALSE(pixelNear(image, 50, c.partlyInkedRow, kInk, 10)) << c.name;
            EXPECT_FALSE(pixelNear(image, 50, c.partlyInkedRow, Qt::white, 10)) << c.name;
        }
    }
}

TEST(StrokeRender, EachEndHasItsOwnCap)
{
    struct Case {
        int startCap, endCap;
        QColor beforeStart, afterEnd;
    };
    // Cap 0 is round, 1 is none and 2 is square. The unequal pairs show a swapped or shared cap.
    for (const Case& c : {Case{1, 2, Qt::white, kInk}, Case{0, 1, kInk, Qt::white}, Case{2, 2, kInk, kInk}}) {
        SwfShapeBuilder shape(4);
        shape.line(shape.lineStyle2(10 * px, kInk, {.startCap = c.startCap, .endCap = c.endCap}))
            .moveTo(20 * px, 50 * px)
            .lineTo(80 * px, 50 * px);
        const QImage image = renderFrame(movieOf(shape), 0);
        // The line is 10 px wide, so a cap reaches 5 px past its end, to 15 and 85. Columns 17 and
        // 82 are inside that reach, and on the centre row a round cap covers them as well as a
        // square one.
        EXPECT_TRUE(pixelNear(image, 17, 50, c.beforeStart)) << c.startCap << "/" << c.endCap;
        EXPECT_TRUE(pixelNear(image, 82, 50, c.afterEnd)) << c.startCap << "/" << c.endCap;
    }
}

TEST(StrokeRender, ALineEndingWhereItBeganIsJoinedUnlessNoClose)
{
    for (const bool noClose : {false, true}) {
        SwfShapeBuilder shape(4);
        // Caps are off and joins are mitred, so ink in the outer corner can only come from a join.
        // Unjoined, the first and last edges both stop at 30 px and leave the 5 px corner from 25
        // to 30 empty, where (27, 27) lies.
        shape.line(shape.lineStyle2(10 * px, kInk, {.startCap = 1, .endCap = 1, .join = 2, .noClose = noClose}))
            .rect(30 * px, 30 * px, 40 * px, 40 * px);
        const QImage image = renderFrame(movieOf(shape), 0);
        EXPECT_TRUE(pixelNear(image, 27, 27, noClose ? QColor(Qt::white) : kInk)) << noClose;
        EXPECT_TRUE(pixelNear(image, 72, 72, kInk)) << noClose;  // a corner inside the line is joined either way
    }
}

}  // namespace
