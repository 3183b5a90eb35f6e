/*
 * Renders a square filled with a linear gradient for several stop lists and probes single pixels.
 * Each case builds its own one-frame movie, so no state passes between them. The cases cover stop
 * order, repeated ratios and a list longer than the eight stops older shape tags hold.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

// The gradient square fitted to the 100 px stage, left to right.
const QTransform kAcross(2000.0 / 32768, 0, 0, 2000.0 / 32768, 1000, 1000);

QGradientStops fifteenStops()
{
    QGradientStops stops;
    // Fourteen red stops and a green one at 1.0. Green starts only after 13 / 14, about 0.93, so
    // the probe at x = 99 turns green only if the last stop is kept; without it the square is red
    // throughout.
    for (int i = 0; i < 15; ++i)
        stops.append({i / 14.0, i == 14 ? kGreen : kRed});
    return stops;
}

TEST(GradientStopsRender, StopListsAreReadAndOrderedAsFlashDoes)
{
    struct Case {
        const char* name;
        int shapeVersion;
        QGradientStops stops;
        std::vector<std::pair<QPoint, QColor>> probes;
    };
    const Case cases[] = {
        {"stops out of order are sorted", 3, {{1.0, kBlue}, {0.0, kRed}}, {{{2, 50}, kRed}, {{97, 50}, kBlue}}},
        {"a repeated ratio is a hard edge", 3, {{0.0, kRed}, {0.5, kRed}, {0.5, kBlue}, {1.0, kBlue}},
         {{{48, 50}, kRed}, {{52, 50}, kBlue}}},
        {"fifteen stops of a DefineShape4 all count", 4, fifteenStops(),
         {{{50, 50}, kRed}, {{99, 50}, QColor(26, 229, 0)}}},
    };
    for (const Case& c : cases) {
        SwfShapeBuilder shape(c.shapeVersion);
        shape.fill1(shape.gradientFill(SwfShapeBuilder::Linear, kAcross, c.stops)).rect(0, 0, 100 * px, 100 * px);
        SwfWriter swf(100, 100);
        swf.tag(shape.tagCode(), shape.body(1, 0, 100 * px, 0, 100 * px));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
        swf.showFrame();
        const QImage image = renderFrame(swf.bytes(), 0);
        // The tolerance of 30 absorbs the ramp itself: two pixels in from the red end, the colour
        // is already some 2 percent blue.
        for (const auto& [point, colour] : c.probes)
            EXPECT_TRUE(pixelNear(image, point.x(), point.y(), colour, 30)) << c.name;
    }
}

}  // namespace
