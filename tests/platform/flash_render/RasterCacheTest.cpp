/*
 * Paints movies through one renderer, frame after frame, and checks that pictures kept from
 * earlier paints match a fresh drawing and do not outlive a change. The tests hold on to a single
 * RenderedMovie because the cache belongs to its renderer and fills over successive paints. Frames
 * are shown in rising order and painted after each step. The count of cached pixels is checked
 * too, since the picture comparisons would also pass with a cache that stayed empty.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfSampleMovies.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include "platform/flash/player/RunningMovie.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;

// The cast to a reference throws std::bad_cast when the renderer is not a RunningMovie, so a test
// on another kind of renderer fails instead of reading a wrong count.
qint64 cachedPixels(RenderedMovie& movie)
{
    return dynamic_cast<flash::RunningMovie&>(movie.renderer()).rasterCache().cachedPixels();
}

// A still backdrop behind moving characters, a mask and a shape tween: frames
// painted one after another (the backdrop copied from the cache) look like the
// same frames played to by a fresh renderer and painted once.
TEST(RasterCache, FramesPaintedInTurnMatchFramesPaintedAfresh)
{
    const QByteArray swf = SwfSampleMovies::cartoon(40);
    const QSize view(643, 361);  // letterboxed, the stage at a fractional offset
    RenderedMovie played(swf);
    for (int frame = 0; frame < 40; ++frame) {
        played.showFrame(frame);
        const QImage shown = played.paint(view);
        // Frames 12, 25 and 38 are compared. The others are still painted above, because the cache
        // is built up by paints in turn.
        if (frame % 13 != 12)
            continue;
        EXPECT_GT(cachedPixels(played), 0) << "the backdrop is cached by frame " << frame;
        RenderedMovie fresh(swf);
        // Steps through the same frames without painting, so this renderer reaches the same state
        // but has its first paint still to come.
        for (int step = 0; step <= frame; ++step)
            fresh.showFrame(step);
        EXPECT_LE(largestDifference(shown, fresh.paint(view)), 3) << "frame " << frame;
    }
}

// A square that stays still, then changes colour, then moves; a tween that
// stays put while its ratio changes. The cache must never show a stale picture.
TEST(RasterCache, AChangedColourPlaceOrRatioIsDrawnAnew)
{
    // Outlined and traced in short edges, so that both are worth caching.
    SwfShapeBuilder square;
    square.fill1(square.solidFill(QColor(255, 0, 0))).line(square.lineStyle(20, Qt::black)).rect(0, 0, 20 * px, 20 * px);
    SwfShapeBuilder start, end;
    // Just the start shape picks the fill, number 1, which is the pair of greens given to
    // morphBody; the end shape supplies edges.
    start.fill1(1);
    for (SwfShapeBuilder* shape : {&start, &end}) {
        const int x = shape == &start ? 0 : 60 * px, y = 60 * px, side = 20 * px;
        const QPoint corners[] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
        shape->moveTo(x, y);
        for (int c = 0; c < 4; ++c)
            for (int i = 1; i <= 4; ++i) {
                // Cuts each 20 px side into four edges of 5 px: a side of 400 twips gives points
                // at 100, 200, 300 and 400. Both shapes get 16 edges in the same order, so the
                // tween can pair them one to one.
                const QPoint p = corners[c] + (corners[c + 1] - corners[c]) * i / 4;
                shape->lineTo(p.x(), p.y());
            }
    }
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(square.tagCode(), square.body(1, 0, 20 * px, 0, 20 * px));
    swf.tag(DefineMorphShape, SwfShapeBuilder::morphBody(2, {{QColor(0, 160, 0), QColor(0, 160, 0)}}, start, end));
    const QTransform left = QTransform::fromTranslate(10 * px, 10 * px);
    const QTransform right = QTransform::fromTranslate(50 * px, 10 * px);
    // Multiplies red, green and blue by 0, keeps alpha at 256 (one) and adds 255 to blue, so the
    // red square and its black outline both turn blue.
    const QByteArray blue = colorTransform(0, 0, 0, 256, 0, 0, 255);
    struct Step {
        std::optional<QTransform> matrix;
        std::optional<QByteArray> cx;
        uint16_t ratio;
    };
    const std::vector<Step> steps{{left, {}, 0}, {{}, {}, 0}, {{}, {}, 0}, {{}, blue, 0}, {{}, {}, 0},
                                  {right, {}, 0}, {{}, {}, 0}, {{}, {}, 65535}, {{}, {}, 65535}};
    for (size_t f = 0; f < steps.size(); ++f) {
        // Frame 0 places the character; later frames move what stands at that depth, and a matrix
        // or colour left empty keeps its former value.
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = f == 0 ? std::optional<uint16_t>(1) : std::nullopt,
                                            .matrix = steps[f].matrix, .colorTransform = steps[f].cx, .move = f != 0}));
        swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = f == 0 ? std::optional<uint16_t>(2) : std::nullopt,
                                            .ratio = steps[f].ratio, .move = f != 0}));
        swf.showFrame();
    }
    RenderedMovie movie(swf.bytes());
    struct Expect {
        int frame;
        QColor atLeft, atRight, tweenStart, tweenEnd;
    };
    const QColor red(255, 0, 0), blueColour(0, 0, 255), green(0, 160, 0), white(255, 255, 255);
    const std::vector<Expect> expected{
        {0, red, white, green, white},  {1, red, white, green, white},  {2, red, white, green, white},
        {3, blueColour, white, green, white}, {4, blueColour, white, green, white},
        {5, white, blueColour, green, white}, {6, white, blueColour, green, white},
        {7, white, blueColour, white, green}, {8, white, blueColour, white, green},
    };
    for (const Expect& e : expected) {
        movie.showFrame(e.frame);
        const QImage image = movie.paint();
        EXPECT_TRUE(pixelNear(image, 20, 20, e.atLeft)) << "frame " << e.frame;
        EXPECT_TRUE(pixelNear(image, 60, 20, e.atRight)) << "frame " << e.frame;
        EXPECT_TRUE(pixelNear(image, 10, 70, e.tweenStart)) << "frame " << e.frame;
        EXPECT_TRUE(pixelNear(image, 70, 70, e.tweenEnd)) << "frame " << e.frame;
        // By frame 2 nothing has changed for three paints. By frame 8 the square has stood still
        // since frame 5, while the tween last changed at frame 7.
        if (e.frame == 2 || e.frame == 8) {
            EXPECT_GT(cachedPixels(movie), 0) << "still for three paints, cached at frame " << e.frame;
        }
    }
}

}  // namespace
