/*
 * Compares a movie painted in several bands with the same movie painted through one painter.
 * Builder functions write small SWF movies as bytes, with gradients, a morph, a mask, filters or a
 * blend mode. The parameterised test loads each movie twice, steps both copies through the same
 * frames and allows a small difference between their pictures. Both copies live through all the
 * frames, so what a renderer keeps from one frame is there for the next.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfFilterBuilder.h"
#include "tests/support/SwfSampleMovies.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using namespace SwfTagBuilder;
namespace filters = SwfFilterBuilder;

// SWF coordinates are twips, twenty to a pixel; pixel measures are multiplied by this before they
// are written.
constexpr int px = 20;
// Shared by the builders and the test loop, so each frame asked for exists. The morph ratio, frame
// * 5000, must fit in 16 bits: 14 frames end at 65000, a fifteenth would need 70000.
constexpr int kFrames = 12;

// A curved blob of `radius` px with a gradient fill and an outline.
QByteArray blob(uint16_t id, int radius, int seed)
{
    SwfShapeBuilder shape;
    // The seed picks the hues: seed 1 gives 47 and 71. The outer stop is partly transparent, so
    // overlapping blobs also test blending.
    const QGradientStops stops{{0.0, QColor::fromHsv(seed * 47 % 360, 200, 255)},
                               {1.0, QColor::fromHsv(seed * 71 % 360, 255, 120, 200)}};
    // A SWF gradient spans -16384 to 16384 in its own space. For radius 25 the scale is 500 /
    // 16384, so its edge lands 500 twips, or 25 px, from the centre.
    const QTransform square = QTransform::fromScale(radius * px / 16384.0, radius * px / 16384.0);
    const int fill = shape.gradientFill(seed % 2 ? SwfShapeBuilder::Radial : SwfShapeBuilder::Linear, square, stops);
    shape.fill1(fill).line(shape.lineStyle(3 * px, QColor(20, 20, 60))).moveTo(radius * px, 0);
    constexpr int kPoints = 8;
    for (int i = 0; i < kPoints; ++i) {
        const double a0 = 2 * M_PI * i / kPoints, a1 = 2 * M_PI * (i + 1) / kPoints, am = (a0 + a1) / 2;
        // End points alternate between the full radius and 0.8 of it, with control points at 1.2,
        // so the edge is wavy. Radius 25 gives ends at 500 and 400 twips and controls at 600.
        const double r = radius * px * (i % 2 ? 0.8 : 1.0), rc = radius * px * 1.2;
        shape.curveTo(static_cast<int>(rc * std::cos(am)), static_cast<int>(rc * std::sin(am)),
                      static_cast<int>(r * std::cos(a1)), static_cast<int>(r * std::sin(a1)));
    }
    // Bounds of twice the radius leave room for the controls at 1.2 and for half the 3 px line.
    return shape.body(id, -radius * 2 * px, radius * 2 * px, -radius * 2 * px, radius * 2 * px);
}

// Where blob `i` is in `frame`: they cross the stage's middle, where bands meet.
QTransform blobPlace(int i, int frame)
{
    QTransform m;
    // Qt applies the last call to a point first, so a blob turns about its own centre and is then
    // moved. Blob 2 in frame 3 lands at x = 40 + 90 + 21 = 151 and y = 30 + 17 * (5 % 5) = 30,
    // turned by 93 degrees.
    m.translate((40 + 45 * i + 7 * frame) * px, (30 + 17 * ((i + frame) % 5)) * px);
    m.rotate(frame * 11.0 + i * 30);
    return m;
}

// Gradient blobs with outlines, moving and turning, and a shape tween.
QByteArray movingShapes()
{
    SwfWriter swf(300, 120);
    swf.setBackground(250, 250, 240);
    for (int i = 0; i < 5; ++i)
        swf.tag(32, blob(static_cast<uint16_t>(i + 1), 25 + 5 * i, i));
    // Only the start outline selects the fill; the end gives just the edges it turns into. Both
    // are rectangles, so their edges pair up.
    SwfShapeBuilder start, end;
    start.fill1(1).rect(0, 0, 60 * px, 20 * px);
    end.rect(200 * px, 60 * px, 40 * px, 50 * px);
    swf.tag(DefineMorphShape, SwfShapeBuilder::morphBody(20, {{QColor(255, 0, 0), QColor(0, 0, 255, 128)}}, start, end));
    for (int frame = 0; frame < kFrames; ++frame) {
        // Frame 0 places the characters. Later frames give no character and set move, which
        // changes the object already at that depth instead of adding one.
        for (int i = 0; i < 5; ++i)
            swf.tag(PlaceObject2, placeObject2({.depth = static_cast<uint16_t>(i + 1),
                                                .character = frame == 0 ? std::optional<uint16_t>(i + 1) : std::nullopt,
                                                .matrix = blobPlace(i, frame), .move = frame != 0}));
        // The ratio runs from 0, the start shape, to 55000 of 65535 in the last frame, so each
        // frame paints a different shape.
        swf.tag(PlaceObject2, placeObject2({.depth = 10,
                                            .character = frame == 0 ? std::optional<uint16_t>(20) : std::nullopt,
                                            .ratio = static_cast<uint16_t>(frame * 5000), .move = frame != 0}));
        swf.showFrame();
    }
    return swf.bytes();
}

// A circular mask over blobs moving beneath it, inside a sprite.
QByteArray maskedShapes()
{
    SwfWriter swf(300, 120);
    swf.setBackground(255, 255, 255);
    for (int i = 0; i < 3; ++i)
        swf.tag(32, blob(static_cast<uint16_t>(i + 1), 30, i + 3));
    swf.tag(32, blob(9, 55, 0));
    // Collected per frame first, because a sprite carries its own timeline inside its defining
    // tag.
    std::vector<std::vector<Tag>> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::vector<Tag> tags;
        // The mask is placed once and stays. Its clipDepth of 5 clips what lies above depth 1 up
        // to depth 5, which takes in the blobs at 2 to 4.
        if (frame == 0)
            tags.push_back({PlaceObject2, placeObject2({.depth = 1, .character = 9,
                                                         .matrix = QTransform::fromTranslate(150 * px, 60 * px),
                                                         .clipDepth = 5})});
        for (int i = 0; i < 3; ++i)
            tags.push_back({PlaceObject2, placeObject2({.depth = static_cast<uint16_t>(i + 2),
                                                         .character = frame == 0 ? std::optional<uint16_t>(i + 1)
                                                                                 : std::nullopt,
                                                         .matrix = blobPlace(i, frame), .move = frame != 0})});
        frames.push_back(tags);
    }
    swf.tag(DefineSprite, sprite(30, frames));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 30}));
    // The sprite plays its own frames while it stays placed; the main timeline needs as many,
    // though they hold no further tags.
    for (int frame = 0; frame < kFrames; ++frame)
        swf.showFrame();
    return swf.bytes();
}

// A blurred blob and one with a drop shadow moving across the middle, and a multiplying one.
QByteArray filteredShapes()
{
    SwfWriter swf(300, 120);
    swf.setBackground(255, 255, 255);
    for (int i = 0; i < 3; ++i)
        swf.tag(32, blob(static_cast<uint16_t>(i + 1), 30, i));
    const QByteArray shadow = filters::list({filters::dropShadow(
        {.color = QColor(0, 0, 0, 160), .blurX = 8, .blurY = 8, .angleDegrees = 45, .distance = 6, .passes = 2})});
    // Indexed by blob: the first is blurred, the second has the shadow, and the third has no
    // filter but gets the multiply mode below.
    const std::vector<std::optional<QByteArray>> effects{filters::list({filters::blur(12, 12, 2)}), shadow, std::nullopt};
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < 3; ++i)
            swf.tag(PlaceObject3, placeObject3({.depth = static_cast<uint16_t>(i + 1),
                                                .character = frame == 0 ? std::optional<uint16_t>(i + 1) : std::nullopt,
                                                .matrix = blobPlace(i, frame), .move = frame != 0,
                                                .filters = effects[static_cast<size_t>(i)],
                                                .blendMode = i == 2 ? std::optional<uint8_t>(3) : std::nullopt}));
        swf.showFrame();
    }
    return swf.bytes();
}

struct BandCase {
    std::string name;
    // A function, so the bytes are built when the test runs and not when it is registered.
    std::function<QByteArray()> movie;
    bool paintsInBands;  // false: something in it is painted by one thread
};

class BandRender : public ::testing::TestWithParam<BandCase> {};

// Frame after frame (the band caches warm, objects moving from band to band),
// the picture painted in bands is the picture painted through one painter.
TEST_P(BandRender, BandsPaintWhatOnePainterPaints)
{
    const QByteArray swf = GetParam().movie();
    for (const int bands : {2, 3}) {
        // The first size scales the stage unevenly, and neither of its sides divides by 2 or 3;
        // the second is the stage's own size.
        for (const QSize view : {QSize(643, 361), QSize(300, 120)}) {
            // New copies for each band count and size, so nothing kept from another combination
            // can affect the result.
            RenderedMovie single(swf), banded(swf);
            for (int frame = 0; frame < kFrames; ++frame) {
                single.showFrame(frame);
                banded.showFrame(frame);
                // Asked before painting, after both copies reached the frame. A movie that can't
                // be split must answer 1, yet its picture is still compared below.
                EXPECT_EQ(banded.renderer().prepareBands(bands), GetParam().paintsInBands ? bands : 1);
                const QImage expected = single.paint(view);
                EXPECT_LE(largestDifference(banded.paintInBands(view, bands), expected), 2)
                    << bands << " bands, frame " << frame << " at " << view.width() << "x" << view.height();
            }
        }
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Movies, BandRender,
    ::testing::Values(BandCase{"moving_gradients_outlines_and_a_tween", movingShapes, true},
                      BandCase{"a_mask_in_a_sprite", maskedShapes, true},
                      BandCase{"filters_and_a_blend_mode", filteredShapes, true},
                      BandCase{"a_cartoon_with_a_picture", [] { return SwfSampleMovies::cartoon(kFrames); }, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
