#include "platform/flash/player/RunningMovie.h"
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

// Movies built to break the player: characters that contain themselves,
// nesting far deeper than any authoring tool makes, clips whose instances
// double at every level. Each must play and paint in bounded time and memory.
namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;

QByteArray square(uint16_t id)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(QColor(255, 0, 0))).rect(0, 0, 40 * px, 40 * px);
    return shape.body(id, 0, 40 * px, 0, 40 * px);
}

Tag place(uint16_t depth, uint16_t character)
{
    return {PlaceObject2, placeObject2({.depth = depth, .character = character})};
}

// A DefineButton2 whose every state shows `character`.
QByteArray buttonShowing(uint16_t id, uint16_t character)
{
    SwfBitWriter w;
    w.u16(id);
    w.u8(0);
    w.u16(0);
    w.u8(0x0F);
    w.u16(character);
    w.u16(1);
    w.bytes(matrix(QTransform()));
    w.bytes(colorTransform(256, 256, 256, 256));
    w.u8(0);
    return w.data();
}

struct TreeSize {
    size_t objects = 0;
    int depth = 0;
};

TreeSize measure(const flash::DisplayList& list, int level = 1)
{
    TreeSize size;
    if (!list.empty())
        size.depth = level;
    for (const auto& object : list) {
        const TreeSize below = measure(object->children, level + 1);
        size.objects += 1 + below.objects;
        size.depth = std::max(size.depth, below.depth);
    }
    return size;
}

struct Case {
    const char* name;
    std::function<void(SwfWriter&)> build;  // definitions and the first frame's placements
};

TEST(HostileMovie, SelfContainingAndExplodingClipsStayBounded)
{
    const Case cases[] = {
        {"a sprite that places itself",
         [](SwfWriter& swf) {
             swf.tag(32, square(1));
             swf.tag(DefineSprite, sprite(2, {{place(1, 1), place(2, 2)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
         }},
        {"two sprites that place each other",
         [](SwfWriter& swf) {
             swf.tag(DefineSprite, sprite(2, {{place(1, 3)}}));
             swf.tag(DefineSprite, sprite(3, {{place(1, 2)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
         }},
        {"a sprite that places itself on its second frame",
         [](SwfWriter& swf) {
             swf.tag(32, square(1));
             swf.tag(DefineSprite, sprite(2, {{place(1, 1)}, {place(2, 2)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
         }},
        {"a sprite that places itself twice",
         [](SwfWriter& swf) {
             swf.tag(DefineSprite, sprite(2, {{place(1, 2), place(2, 2)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
         }},
        {"forty sprites, each placing the one before it twice",
         [](SwfWriter& swf) {
             swf.tag(32, square(1));
             for (uint16_t id = 2; id < 42; ++id)
                 swf.tag(DefineSprite, sprite(id, {{place(1, id - 1), place(2, id - 1)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 41}));
         }},
        {"a chain of three thousand nested sprites",
         [](SwfWriter& swf) {
             swf.tag(32, square(1));
             for (uint16_t id = 2; id < 3002; ++id)
                 swf.tag(DefineSprite, sprite(id, {{place(1, id - 1)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 3001}));
         }},
        {"a button whose states show the button",
         [](SwfWriter& swf) {
             swf.tag(DefineButton2, buttonShowing(2, 2));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
         }},
        {"a button showing a sprite that holds the button",
         [](SwfWriter& swf) {
             swf.tag(32, square(1));
             swf.tag(DefineButton2, buttonShowing(2, 3));
             swf.tag(DefineSprite, sprite(3, {{place(1, 1), place(2, 2)}}));
             swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
         }},
    };
    for (const Case& c : cases) {
        SwfWriter swf(100, 100);
        c.build(swf);
        swf.showFrame();
        swf.emptyFrames(3);
        RenderedMovie movie(swf.bytes());
        auto& renderer = dynamic_cast<flash::RunningMovie&>(movie.renderer());
        for (int frame = 0; frame < 4; ++frame) {
            movie.showFrame(frame);
            // The pointer over the stage and pressed: buttons change state and rebuild.
            renderer.pointerMoved(QPointF(frame * 10 * px, frame * 10 * px), frame % 2 == 1);
            movie.paint();
        }
        const TreeSize size = measure(renderer.displayList());
        EXPECT_LE(size.depth, flash::RunningMovie::kMaxNesting + 1) << c.name;
        EXPECT_LE(size.objects, size_t{4} * flash::RunningMovie::kMaxNewObjectsPerUpdate) << c.name;
    }
}

TEST(HostileMovie, ClipsNestedWithinTheLimitAreDrawn)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(32, square(1));
    const uint16_t outermost = flash::RunningMovie::kMaxNesting + 1;
    for (uint16_t id = 2; id <= outermost; ++id)
        swf.tag(DefineSprite, sprite(id, {{place(1, id - 1)}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = outermost}));
    swf.showFrame();
    EXPECT_TRUE(pixelNear(renderFrame(swf.bytes(), 0), 20, 20, QColor(255, 0, 0)));
}

// Thirty clips, each multiplying red by 62.5: the product leaves the float
// range, and the colour still comes out as the brightest red.
TEST(HostileMovie, ColourTransformsCompoundedPastTheFloatRangeClamp)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(32, square(1));
    constexpr uint16_t kOutermost = 31;
    for (uint16_t id = 2; id <= kOutermost; ++id)
        swf.tag(DefineSprite, sprite(id, {{{PlaceObject2, placeObject2({.depth = 1, .character = id - 1,
                                                                         .colorTransform = colorTransform(16000, 256, 256, 256)})}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = kOutermost}));
    swf.showFrame();
    EXPECT_TRUE(pixelNear(renderFrame(swf.bytes(), 0), 20, 20, QColor(255, 0, 0), 0));
}

// A mask whose square is scaled inside a scaled clip reaches some 10^11
// pixels past the stage, beyond what whole pixels in an int can hold (and
// beyond what the rasterizer draws): the frame is painted without an
// overflow (the sanitizer pass stops on one), and nothing shows outside what
// the mask masks.
TEST(HostileMovie, AMaskScaledFarBeyondTheStageIsPaintedWithoutOverflow)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(32, square(1));
    swf.tag(32, square(2));
    const QTransform huge = QTransform::fromScale(30000, 30000);
    swf.tag(DefineSprite, sprite(3, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = huge})}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 3, .matrix = huge, .clipDepth = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 2}));
    swf.showFrame();
    const QImage frame = renderFrame(swf.bytes(), 0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(pixelNear(frame, 60, 60, Qt::white, 0));
}

}  // namespace

namespace {

// A clip of twenty thousand shapes on the stage through two thousand frames:
// the jump snapshots stop at their budget instead of copying it sixty times.
TEST(HostileMovie, SnapshotsOfALongCrowdedMovieStayWithinTheirBudget)
{
    using namespace SwfTagBuilder;
    constexpr uint16_t kShapes = 20000;
    SwfWriter swf(100, 100);
    swf.tag(32, square(1));
    std::vector<Tag> crowd;
    for (uint16_t depth = 1; depth <= kShapes; ++depth)
        crowd.push_back(place(depth, 1));
    swf.tag(DefineSprite, sprite(2, {crowd}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    constexpr int kFrames = 64 * flash::RunningMovie::kSnapshotInterval;
    swf.emptyFrames(kFrames - 1);

    RenderedMovie movie(swf.bytes());
    movie.gotoFrame(kFrames - 1);
    auto& renderer = dynamic_cast<flash::RunningMovie&>(movie.renderer());
    EXPECT_GT(renderer.snapshotObjects(), size_t{0});
    EXPECT_LE(renderer.snapshotObjects(), flash::RunningMovie::kMaxSnapshotObjects);
    movie.gotoFrame(kFrames / 2);  // a jump back still lands
    EXPECT_EQ(renderer.currentFrame(), kFrames / 2);
    EXPECT_EQ(measure(renderer.displayList()).objects, size_t{kShapes} + 1);
}

}  // namespace

namespace {

using namespace SwfTagBuilder;

// An SVG picture that draws the file at `path`, as a movie would smuggle one
// in to show the person's own pictures.
QByteArray svgDrawing(const QString& path)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"100\" height=\"100\"><image x=\"0\" y=\"0\" width=\"100\" height=\"100\" "
                          "xlink:href=\"%1\"/></svg>")
        .arg(path)
        .toUtf8();
}

QByteArray jpeg3Holding(uint16_t id, const QByteArray& encoded)
{
    SwfBitWriter w;
    w.u16(id);
    w.u32(static_cast<uint32_t>(encoded.size()));
    w.bytes(encoded);
    return w.data();
}

TEST(HostileMovie, BitmapTagsHoldingOtherFormatsDrawNothingAndReadNoFiles)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    QImage green(100, 100, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(secret, "PNG"));
    const QByteArray svg = svgDrawing(secret);
    const QByteArray svgWithJpegSignature = QByteArray("\xFF\xD8", 2) + svg;
    const struct {
        const char* name;
        uint16_t tag;
        QByteArray body;
    } cases[] = {
        {"SVG in DefineBitsJPEG2", DefineBitsJPEG2, jpeg2Holding(1, svg)},
        {"SVG as a file: URL", DefineBitsJPEG2, jpeg2Holding(1, svgDrawing(QStringLiteral("file://") + secret))},
        {"SVG behind a JPEG signature", DefineBitsJPEG2, jpeg2Holding(1, svgWithJpegSignature)},
        {"SVG in DefineBitsJPEG3", DefineBitsJPEG3, jpeg3Holding(1, svg)},
    };
    for (const auto& c : cases) {
        SwfShapeBuilder shape;
        shape.fill1(shape.bitmapFill(1, QTransform::fromScale(px, px), false, false)).rect(0, 0, 100 * px, 100 * px);
        SwfWriter swf(100, 100);
        swf.setBackground(255, 255, 255);
        swf.tag(c.tag, c.body);
        swf.tag(shape.tagCode(), shape.body(2, 0, 100 * px, 0, 100 * px));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
        swf.showFrame();
        RenderedMovie movie(swf.bytes());
        movie.showFrame(0);
        const QImage out = movie.paint();
        EXPECT_TRUE(pixelNear(out, 50, 50, Qt::white, 0)) << c.name;
        auto& renderer = dynamic_cast<flash::RunningMovie&>(movie.renderer());
        EXPECT_EQ(renderer.dictionary().get(1, 0), nullptr) << c.name << ": decoded as a bitmap";
    }
}

}  // namespace

namespace {

// Each frame defines character 1 anew, many times over, and shows it: a
// jump shows the last definition made at or before the frame it lands on.
TEST(HostileMovie, ACharacterRedefinedManyTimesAFrameShowsTheDefinitionOfTheFrameShown)
{
    using namespace SwfTagBuilder;
    constexpr int kFrames = 3000;
    constexpr int kDefinitionsPerFrame = 10;
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255)};
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kDefinitionsPerFrame; ++i) {
            SwfShapeBuilder shape;
            shape.fill1(shape.solidFill(colours[(frame + i + 1) % 2])).rect(0, 0, 100 * px, 100 * px);
            swf.tag(32, shape.body(1, 0, 100 * px, 0, 100 * px));
        }
        swf.tag(RemoveObject2, removeObject2(1));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
        swf.showFrame();
    }
    RenderedMovie movie(swf.bytes(SwfWriter::Compression::Zlib));
    for (int frame : {kFrames - 1, kFrames / 2, 7, 0, kFrames - 2}) {
        movie.gotoFrame(frame);
        // The last definition of frame f has colour (f + kDefinitionsPerFrame) % 2.
        EXPECT_TRUE(pixelNear(movie.paint(), 50, 50, colours[(frame + kDefinitionsPerFrame) % 2], 0)) << frame;
    }
}

}  // namespace
