/*
 * Builds a small movie in memory, renders its one frame at twice the stage size and compares the
 * result with a PNG kept in the source tree. The movie is assembled in two stages: shape
 * definitions first, under characters 1 to 5, then placements at depths 1 to 5 that refer to them.
 * The comparison allows small differences per channel and a small share of pixels beyond that, so
 * it guards the overall look, not exact bytes.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfFilterBuilder.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QFile>

namespace {

using namespace SwfTagBuilder;
namespace filters = SwfFilterBuilder;

// Shape coordinates and translations are in twips, 20 to a pixel.
constexpr int px = 20;

QByteArray square(uint16_t id, const QColor& color, int size)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(color)).rect(0, 0, size * px, size * px);
    return shape.body(id, 0, size * px, 0, size * px);
}

// What a Flash 8 movie is made of: a gradient sky with unordered, repeated
// stops, a card with a drop shadow and a bevel, a glowing badge, a multiply
// layer across them, and outlines that keep their width.
QByteArray flash8Movie()
{
    SwfWriter swf(120, 90);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder sky(4);
    const QGradientStops stops{{1.0, QColor(20, 40, 120)}, {0.0, QColor(150, 200, 255)}, {0.5, QColor(255, 240, 200)},
                               {0.5, QColor(90, 140, 220)}};
    // Turns the gradient a quarter so it runs downwards. Its square spans -16384 to 16384; the x
    // end -16384 lands at y = -900 + 900 = 0 and 16384 at 1800 twips, the stage's 90 px height.
    sky.fill1(sky.gradientFill(SwfShapeBuilder::Linear, QTransform(0, 90.0 * px / 32768, -120.0 * px / 32768, 0, 60 * px, 45 * px),
                               stops, 0, 0.0, 1))
        .rect(0, 0, 120 * px, 90 * px);
    swf.tag(sky.tagCode(), sky.body(1, 0, 120 * px, 0, 90 * px));
    swf.tag(32, square(2, QColor(240, 240, 240), 40));
    swf.tag(32, square(3, QColor(250, 200, 0), 20));
    swf.tag(32, square(4, QColor(255, 120, 60), 50));
    SwfShapeBuilder frame(4);
    frame.line(frame.lineStyle2(40, QColor(40, 40, 40), {.join = 2, .noHScale = true, .noVScale = true}))
        .rect(0, 0, 30 * px, 20 * px);
    // The bounds reach one pixel past the rectangle on each side because half of the 40 twip (2
    // px) stroke lies outside it.
    swf.tag(frame.tagCode(), frame.body(5, -px, 31 * px, -px, 21 * px));

    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
    swf.tag(PlaceObject3, placeObject3({.depth = 2, .character = 2, .matrix = QTransform::fromTranslate(10 * px, 10 * px),
                                        .filters = filters::list({
                                            filters::bevel({.blurX = 2, .blurY = 2, .distance = 3}),
                                            filters::dropShadow({.color = QColor(0, 0, 0, 160), .blurX = 6, .blurY = 6,
                                                                 .distance = 5, .passes = 2}),
                                        })}));
    swf.tag(PlaceObject3, placeObject3({.depth = 3, .character = 3, .matrix = QTransform::fromTranslate(80 * px, 15 * px),
                                        .filters = filters::list({filters::glow(
                                            {.color = QColor(255, 0, 160), .blurX = 8, .blurY = 8, .strength = 2, .passes = 3})})}));
    // Scaled to 60 by 30 px at (35, 45), the layer overlaps the lower right corner of the card,
    // which ends at 50, so the blend has more than the sky beneath it.
    swf.tag(PlaceObject3, placeObject3({.depth = 4, .character = 4,
                                        .matrix = QTransform(1.2, 0, 0, 0.6, 35 * px, 45 * px), .blendMode = 3}));
    swf.tag(PlaceObject2, placeObject2({.depth = 5, .character = 5, .matrix = QTransform(3, 0, 0, 1, 5 * px, 60 * px)}));
    swf.showFrame();
    return swf.bytes();
}

// Channels that differ by more than `tolerance`, counted in pixels.
int pixelsApart(const QImage& a, const QImage& b, int tolerance)
{
    // Walks the size of a, so b must be at least as large; the test asserts equal sizes first. A
    // pixel counts once however many channels differ, and alpha is ignored.
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++apart;
        }
    return apart;
}

// The stored picture was made by this renderer once its probes were checked;
// KORVANE_UPDATE_REFERENCE=1 writes it anew after a deliberate change.
TEST(Flash8Look, AMovieMixingFiltersBlendsGradientsAndStrokesMatchesItsPicture)
{
    const QImage image = renderFrame(flash8Movie(), 0, QSize(240, 180)).convertToFormat(QImage::Format_RGB32);
    const QString path = QDir(qEnvironmentVariable("KORVANE_SOURCE_DIR"))
                             .filePath("tests/platform/flash_render/reference/flash8-look.png");
    // Saving does not skip the comparison: the new file is read back below, which also proves it
    // can be loaded.
    if (qEnvironmentVariable("KORVANE_UPDATE_REFERENCE") == "1") {
        ASSERT_TRUE(image.save(path));
    }
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    ASSERT_EQ(expected.size(), image.size());
    // At 240 by 180 this allows 43200 / 200 = 216 pixels with a channel more than 10 off.
    EXPECT_LE(pixelsApart(image, expected.convertToFormat(QImage::Format_RGB32), 10), image.width() * image.height() / 200);
}

}  // namespace
