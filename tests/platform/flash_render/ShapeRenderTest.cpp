/*
 * Renders small movies built around vector shapes and probes single pixels for fills, gradients,
 * lines and damaged data. Most tests describe a shape with SwfShapeBuilder, wrap it with
 * movieWithShape() and pass the bytes to renderFrame(). An edge has a fill on each side: fill1 is
 * on the right of the drawing direction and fill0 on the left, with y pointing down. The gradient
 * cases are rows of one table run through a single parameterised test.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

namespace {

using namespace SwfTagBuilder;

// 1 px = 20 twips on a 100 x 100 px stage rendered at 100 x 100.
constexpr int px = 20;

// Puts the shape on a white stage as character 1 at depth 1. The extra tag goes in before
// showFrame, so it belongs to the first frame; a code of 0 means there is none.
QByteArray movieWithShape(const SwfShapeBuilder& shape, uint16_t extraTagCode = 0, const QByteArray& extraTag = {})
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(shape.tagCode(), shape.body(1, 0, 100 * px, 0, 100 * px));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
    if (extraTagCode)
        swf.tag(extraTagCode, extraTag);
    swf.showFrame();
    return swf.bytes();
}

TEST(ShapeRender, HoleTracedWithTheFillOnItsLeftStaysEmpty)
{
    SwfShapeBuilder shape;
    const int red = shape.solidFill(Qt::red);
    shape.fill1(red).rect(10 * px, 10 * px, 80 * px, 80 * px);
    // The hole is traced clockwise as well, so the ring lies on its left (fill0).
    shape.fill1(0).fill0(red).rect(30 * px, 30 * px, 40 * px, 40 * px);
    const QImage image = renderFrame(movieWithShape(shape), 0);
    // The ring is 20 px wide: red from 10 to 30 px, empty from 30 to 70 px, red again up to 90 px.
    EXPECT_TRUE(pixelNear(image, 20, 50, Qt::red));
    EXPECT_TRUE(pixelNear(image, 50, 50, Qt::white));
    EXPECT_TRUE(pixelNear(image, 5, 5, Qt::white));
}

TEST(ShapeRender, RegionsSharingAnEdgeMeetWithoutASeam)
{
    SwfShapeBuilder shape;
    const int red = shape.solidFill(QColor(255, 0, 0));
    const int blue = shape.solidFill(QColor(0, 0, 255));
    // Outer boundary: red on the left half, blue on the right, each on the edge's right.
    shape.fill1(red).moveTo(50 * px, 0).line(0);
    // The pen stays where the last edge ended, so the order of these runs matters: blue goes
    // clockwise from the top middle to the bottom middle, red carries on round the left half back
    // to the top, and the shared edge starts there.
    shape.fill1(blue).lineTo(100 * px, 0).lineTo(100 * px, 100 * px).lineTo(50 * px, 100 * px);
    shape.fill1(red).lineTo(0, 100 * px).lineTo(0, 0).lineTo(50 * px, 0);
    // The shared edge, going down: red on its right, blue on its left.
    shape.fill0(blue).fill1(red).lineTo(50 * px, 100 * px);
    const QImage image = renderFrame(movieWithShape(shape), 0);
    EXPECT_TRUE(pixelNear(image, 25, 50, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 75, 50, QColor(0, 0, 255)));
    // The shared edge is at 50 px, exactly between columns 49 and 50. If the two fills were
    // blended separately with the background, white would show through in one of them.
    EXPECT_TRUE(pixelNear(image, 49, 50, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 50, 50, QColor(0, 0, 255)));
}

TEST(ShapeRender, CurvedEdgesBoundTheFill)
{
    // A circle of radius 40 px from eight quadratic segments.
    SwfShapeBuilder shape;
    const int green = shape.solidFill(QColor(0, 160, 0));
    // In twips, r is 800, so k = 800 * 0.4142 = 331 and d = 800 * 0.7071 = 566. Each control point
    // lies where the tangents at the two ends of its segment meet.
    const int c = 50 * px, r = 40 * px, k = 331, d = 566;  // k = r tan(22.5 deg), d = r cos(45 deg)
    shape.fill1(green).moveTo(c + r, c);
    // The segments run clockwise on screen from the rightmost point, which keeps the inside on the
    // right, where fill1 applies.
    shape.curveTo(c + r, c + k, c + d, c + d)
        .curveTo(c + k, c + r, c, c + r)
        .curveTo(c - k, c + r, c - d, c + d)
        .curveTo(c - r, c + k, c - r, c)
        .curveTo(c - r, c - k, c - d, c - d)
        .curveTo(c - k, c - r, c, c - r)
        .curveTo(c + k, c - r, c + d, c - d)
        .curveTo(c + r, c - k, c + r, c);
    const QImage image = renderFrame(movieWithShape(shape), 0);
    EXPECT_TRUE(pixelNear(image, 50, 50, QColor(0, 160, 0)));
    // The circle's top is at 40 px above the centre, y = 10, so this pixel is only just inside.
    // Straight chords between the same end points would also touch here, but the control points
    // decide the arc between them.
    EXPECT_TRUE(pixelNear(image, 50, 12, QColor(0, 160, 0)));
    EXPECT_TRUE(pixelNear(image, 14, 14, Qt::white));  // outside the arc, inside its box
    EXPECT_TRUE(pixelNear(image, 86, 86, Qt::white));
}

// One row of the gradient table: how to build the fill, and which pixels must then have which
// colour.
struct GradientCase {
    const char* name;
    SwfShapeBuilder::GradientKind kind;
    // What happens beyond the gradient's end: 0 holds the last colour, 1 runs back again, 2 starts
    // over.
    int spread;
    // Offset of the focal point from the centre as a fraction of the radius; only the focal case
    // sets it to something other than zero.
    double focal;
    QTransform matrix;
    std::vector<std::pair<QPoint, QColor>> probes;
    int interpolation = 0;  // 1: linear RGB
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of GradientCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const GradientCase& c, std::ostream* out)
{
    *out << c.name;
}

class GradientRender : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientRender, ColoursFollowTheGradientSquare)
{
    const GradientCase& g = GetParam();
    SwfShapeBuilder shape;
    const QGradientStops stops{{0.0, QColor(255, 0, 0)}, {1.0, QColor(0, 0, 255)}};
    const int fill = shape.gradientFill(g.kind, g.matrix, stops, g.spread, g.focal, g.interpolation);
    // The fill covers the whole stage, also where the gradient square does not reach, so the
    // spread modes become visible.
    shape.fill1(fill).rect(0, 0, 100 * px, 100 * px);
    const QImage image = renderFrame(movieWithShape(shape), 0);
    for (const auto& [point, colour] : g.probes)
        EXPECT_TRUE(pixelNear(image, point.x(), point.y(), colour, 14)) << g.name;
}

// The gradient square is 32768 twips wide; these matrices fit it to the stage or its left half.
const QTransform kWhole = QTransform(2000.0 / 32768, 0, 0, 2000.0 / 32768, 1000, 1000);
// Maps -16384..16384 to -500..500 twips and shifts it by 500, giving 0 to 1000 twips, or 0 to 50
// px across.
const QTransform kLeftHalf = QTransform(1000.0 / 32768, 0, 0, 1000.0 / 32768, 500, 1000);
// For round gradients the half width of the square is the radius: 1000 twips, 50 px around the
// stage centre.
const QTransform kRadial = QTransform(2000.0 / 32768, 0, 0, 2000.0 / 32768, 1000, 1000);

// Column 90 on the left-half gradient is at 90 / 50 = 1.8. Pad holds it at 1, blue; reflect turns
// it into 0.2, red 204 and blue 51; repeat makes it 0.8, red 51 and blue 204. With a focal value
// of 0.5 the gradient starts at 50 + 25 = 75 px. Going left from there the circle ends at 0, so
// column 25 is 50 / 75 = 2/3 of the way: red 85, blue 170.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GradientRender,
    ::testing::Values(
        GradientCase{"linear", SwfShapeBuilder::Linear, 0, 0.0, kWhole,
                     {{{1, 50}, QColor(252, 0, 3)}, {{50, 50}, QColor(128, 0, 127)}, {{98, 50}, QColor(3, 0, 252)}}},
        // Half way in linear light is 0.5, which sRGB writes as 188; a quarter is 0.25 (137) and 0.75 (225).
        GradientCase{"linear RGB", SwfShapeBuilder::Linear, 0, 0.0, kWhole,
                     {{{25, 50}, QColor(225, 0, 137)}, {{50, 50}, QColor(188, 0, 188)}, {{75, 50}, QColor(137, 0, 225)}},
                     1},
        GradientCase{"linear pad", SwfShapeBuilder::Linear, 0, 0.0, kLeftHalf, {{{90, 50}, QColor(0, 0, 255)}}},
        GradientCase{"linear reflect", SwfShapeBuilder::Linear, 1, 0.0, kLeftHalf, {{{90, 50}, QColor(204, 0, 51)}}},
        GradientCase{"linear repeat", SwfShapeBuilder::Linear, 2, 0.0, kLeftHalf, {{{90, 50}, QColor(51, 0, 204)}}},
        GradientCase{"radial", SwfShapeBuilder::Radial, 0, 0.0, kRadial,
                     {{{50, 50}, QColor(255, 0, 0)}, {{75, 50}, QColor(128, 0, 127)}, {{2, 2}, QColor(0, 0, 255)}}},
        GradientCase{"focal", SwfShapeBuilder::Focal, 0, 0.5, kRadial,
                     {{{75, 50}, QColor(255, 0, 0)}, {{25, 50}, QColor(85, 0, 170)}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "linear RGB"
        // becomes "linear_RGB". The results also have to be unique.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ShapeRender, LinesKeepTheirWidthAndThinOnesStayVisible)
{
    SwfShapeBuilder shape;
    const int thick = shape.lineStyle(4 * px, QColor(0, 0, 255));
    const int hairline = shape.lineStyle(0, QColor(0, 0, 0));
    shape.line(thick).moveTo(10 * px, 30 * px).lineTo(90 * px, 30 * px);
    // The extra 10 twips are half a pixel, which puts the hairline at 70.5 px, the middle of row
    // 70, instead of splitting it between two rows.
    shape.line(hairline).moveTo(10 * px, 70 * px + 10).lineTo(90 * px, 70 * px + 10);
    const QImage image = renderFrame(movieWithShape(shape), 0);
    // The 4 px line is centred on y = 30 and so covers rows 28 to 31; row 34 is well clear of it.
    EXPECT_TRUE(pixelNear(image, 50, 29, QColor(0, 0, 255)));
    EXPECT_TRUE(pixelNear(image, 50, 30, QColor(0, 0, 255)));
    EXPECT_TRUE(pixelNear(image, 50, 34, Qt::white));
    EXPECT_TRUE(pixelNear(image, 50, 70, QColor(0, 0, 0), 60));
    EXPECT_TRUE(pixelNear(image, 50, 73, Qt::white));
}

TEST(ShapeRender, ADamagedShapeSkipsOnlyItself)
{
    SwfShapeBuilder good;
    good.fill1(good.solidFill(Qt::red)).rect(60 * px, 10 * px, 30 * px, 30 * px);
    SwfShapeBuilder broken;
    broken.fill1(broken.solidFill(Qt::blue)).rect(10 * px, 10 * px, 30 * px, 30 * px);
    QByteArray brokenBody = broken.body(2, 0, 2000, 0, 2000);
    // Half the body is cut off, so the shape's data ends before its record is complete.
    brokenBody.chop(brokenBody.size() / 2);

    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(good.tagCode(), good.body(1, 0, 2000, 0, 2000));
    swf.tag(broken.tagCode(), brokenBody);
    // The damaged shape is placed at a lower depth than the good one, and its definition also
    // comes later. Giving up at either point would lose the red square as well.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 1}));
    swf.tag(PlaceObject2, placeObject2({.depth = 3, .character = 99}));  // never defined
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    EXPECT_TRUE(pixelNear(image, 75, 25, Qt::red));
    EXPECT_TRUE(pixelNear(image, 25, 25, Qt::white));
}

TEST(ShapeRender, VectorsAreDrawnAtTheOutputResolution)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(Qt::black)).rect(50 * px, 0, 50 * px, 100 * px);
    // At 1000 x 1000 the edge falls between two pixels instead of being a scaled 100 px picture.
    const QImage image = renderFrame(movieWithShape(shape), 0, QSize(1000, 1000));
    // The edge at 50 px lands at column 500. A tolerance of 2 leaves no room for the blended
    // columns a smoothly enlarged picture would have.
    EXPECT_TRUE(pixelNear(image, 499, 500, Qt::white, 2));
    EXPECT_TRUE(pixelNear(image, 500, 500, Qt::black, 2));
}

}  // namespace
