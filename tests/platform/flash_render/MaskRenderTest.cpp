#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfFilterBuilder.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <string>
#include <vector>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;
const QColor kRed(255, 0, 0);
const QColor kHalfRed(255, 128, 128);  // red at half alpha over white
const QColor kBlue(0, 0, 255);

// How the mask and the objects it masks are placed.
struct MaskSetup {
    bool maskCached = false;
    bool maskedCached = false;
    std::optional<QByteArray> maskColorTransform = {};
    std::optional<QByteArray> maskedFilters = {};
};

// On a white 100 x 100 stage: a mask at (30, 30), a square of 40 px filled
// with black at alpha 128 and outlined by a 10 px opaque black stroke (which
// reaches 25..75), over a red square covering the stage.
QByteArray maskedByAStrokedTranslucentSquare(const MaskSetup& setup)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder mask;
    mask.fill1(mask.solidFill(QColor(0, 0, 0, 128))).line(mask.lineStyle(10 * px, Qt::black))
        .rect(0, 0, 40 * px, 40 * px);
    swf.tag(mask.tagCode(), mask.body(1, -5 * px, 45 * px, -5 * px, 45 * px));
    SwfShapeBuilder masked;
    masked.fill1(masked.solidFill(kRed)).rect(0, 0, 100 * px, 100 * px);
    swf.tag(masked.tagCode(), masked.body(2, 0, 100 * px, 0, 100 * px));
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(30 * px, 30 * px),
                                        .colorTransform = setup.maskColorTransform, .clipDepth = 2,
                                        .cacheAsBitmap = setup.maskCached}));
    swf.tag(PlaceObject3, placeObject3({.depth = 2, .character = 2, .filters = setup.maskedFilters,
                                        .cacheAsBitmap = setup.maskedCached}));
    swf.showFrame();
    return swf.bytes();
}

struct Probe {
    QPoint at;
    QColor colour;
};

// Inside the fill, on the outer half of the stroke, outside the mask.
std::vector<Probe> probes(const QColor& fill, const QColor& stroke)
{
    return {{{50, 50}, fill}, {{27, 50}, stroke}, {{50, 73}, stroke}, {{15, 15}, Qt::white}};
}

// A mask shows through its fills alone, opaque whatever their alpha and its
// own; only when both the mask and the masked object are cached as bitmaps
// (or filtered, which caches them) does the mask's alpha count, strokes
// included.
TEST(MaskRender, StrokesAndAlphaCountOnlyWhenMaskAndMaskedAreBitmaps)
{
    const QByteArray noChange = SwfFilterBuilder::list({SwfFilterBuilder::blur(0, 0, 1)});
    struct Case {
        std::string name;
        MaskSetup setup;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"a vector mask: fills opaque, strokes ignored", {}, probes(kRed, Qt::white)},
        {"a vector mask ignores its own alpha", {.maskColorTransform = colorTransform(256, 256, 256, 64)},
         probes(kRed, Qt::white)},
        {"only the mask cached: still its fills", {.maskCached = true}, probes(kRed, Qt::white)},
        {"only the masked object cached: still the fills", {.maskedCached = true}, probes(kRed, Qt::white)},
        {"both cached: the mask's pixels, alpha and strokes", {.maskCached = true, .maskedCached = true},
         probes(kHalfRed, kRed)},
        {"both cached: the mask's colour transform counts",
         {.maskCached = true, .maskedCached = true, .maskColorTransform = colorTransform(256, 256, 256, 128)},
         probes(QColor(255, 191, 191), kHalfRed)},
        {"a filtered masked object is cached", {.maskCached = true, .maskedFilters = noChange},
         probes(kHalfRed, kRed)},
    };
    for (const Case& c : cases) {
        const QImage image = renderFrame(maskedByAStrokedTranslucentSquare(c.setup), 0);
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(pixelNear(image, probe.at.x(), probe.at.y(), probe.colour))
                << c.name << " at " << probe.at.x() << "," << probe.at.y();
    }
}

// A cached mask over a cached object below an uncached one: each shows its own way.
TEST(MaskRender, EachMaskedObjectShowsTheWayItIsCached)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder mask;
    mask.fill1(mask.solidFill(QColor(0, 0, 0, 128))).rect(0, 0, 80 * px, 40 * px);
    swf.tag(mask.tagCode(), mask.body(1, 0, 80 * px, 0, 40 * px));
    SwfShapeBuilder left, right;
    left.fill1(left.solidFill(kRed)).rect(0, 0, 50 * px, 100 * px);
    swf.tag(left.tagCode(), left.body(2, 0, 50 * px, 0, 100 * px));
    right.fill1(right.solidFill(kBlue)).rect(50 * px, 0, 50 * px, 100 * px);
    swf.tag(right.tagCode(), right.body(3, 50 * px, 100 * px, 0, 100 * px));
    swf.tag(PlaceObject3, placeObject3({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(10 * px, 30 * px),
                                        .clipDepth = 3, .cacheAsBitmap = true}));
    swf.tag(PlaceObject3, placeObject3({.depth = 2, .character = 2, .cacheAsBitmap = true}));
    swf.tag(PlaceObject3, placeObject3({.depth = 3, .character = 3}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    EXPECT_TRUE(pixelNear(image, 30, 50, kHalfRed)) << "the cached object through the mask's alpha";
    EXPECT_TRUE(pixelNear(image, 70, 50, kBlue)) << "the uncached one through its fills";
    EXPECT_TRUE(pixelNear(image, 30, 20, Qt::white));
    EXPECT_TRUE(pixelNear(image, 70, 80, Qt::white));
}

// A mask kept between paints while it stays: what it masks still changes
// under it, and a mask that moves covers its new place.
TEST(MaskRender, AKeptMaskFollowsTheFrames)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfShapeBuilder mask;
    mask.fill1(mask.solidFill(Qt::black)).line(mask.lineStyle(2 * px, Qt::black)).rect(0, 0, 20 * px, 20 * px);
    swf.tag(mask.tagCode(), mask.body(1, -px, 21 * px, -px, 21 * px));
    for (uint16_t id : {2, 3}) {
        SwfShapeBuilder masked;
        masked.fill1(masked.solidFill(id == 2 ? kRed : kBlue)).rect(0, 0, 100 * px, 100 * px);
        swf.tag(masked.tagCode(), masked.body(id, 0, 100 * px, 0, 100 * px));
    }
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(10 * px, 10 * px),
                                        .clipDepth = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 2}));
    swf.showFrame();
    swf.showFrame();
    swf.tag(RemoveObject2, removeObject2(2));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 3}));
    swf.showFrame();
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .matrix = QTransform::fromTranslate(60 * px, 60 * px), .move = true}));
    swf.showFrame();
    RenderedMovie movie(swf.bytes());
    const struct {
        int frame;
        std::vector<Probe> probes;
    } frames[] = {
        {0, {{{20, 20}, kRed}, {{70, 70}, Qt::white}}},
        {1, {{{20, 20}, kRed}, {{70, 70}, Qt::white}}},
        {2, {{{20, 20}, kBlue}, {{9, 20}, Qt::white}, {{70, 70}, Qt::white}}},
        {3, {{{20, 20}, Qt::white}, {{70, 70}, kBlue}}},
    };
    for (const auto& f : frames) {
        movie.showFrame(f.frame);
        const QImage image = movie.paint();
        for (const Probe& probe : f.probes)
            EXPECT_TRUE(pixelNear(image, probe.at.x(), probe.at.y(), probe.colour))
                << "frame " << f.frame << " at " << probe.at.x() << "," << probe.at.y();
    }
}

}  // namespace
