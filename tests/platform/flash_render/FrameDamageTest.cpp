/*
 * Checks that a picture kept between frames and repainted only in its changed region matches one
 * painted afresh. The scene moves, blurs, adds, removes and recolours objects, so different kinds
 * of change reach FrameDamage. For each frame the damage is asked what differs from the last
 * recorded display list, that region is painted, and the new state is then recorded. A second test
 * leaves the display list alone and varies only the transform or the view rectangle.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfFilterBuilder.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include "platform/flash/StageFraming.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/BandRasterizer.h"
#include "platform/flash/render/FrameDamage.h"
#include "platform/flash/render/StagePainter.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace SwfTagBuilder;
namespace filters = SwfFilterBuilder;

constexpr int px = 20;
constexpr int kFrames = 10;

QByteArray outlinedSquare(uint16_t id, int size, const QColor& colour)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(colour)).line(shape.lineStyle(4 * px, QColor(0, 0, 0))).rect(0, 0, size * px, size * px);
    // The 4 px stroke is centred on the edge, so the bounds grow by 2 px on each side: a 20 px
    // square spans -40 to 440 twips. Bounds without the stroke would leave the outline out of
    // them.
    return shape.body(id, -2 * px, (size + 2) * px, -2 * px, (size + 2) * px);
}

QTransform at(int x, int y)
{
    return QTransform::fromTranslate(x * px, y * px);
}

// A still backdrop; a square moving every frame; a blurred one moving from
// frame 3 to 6; one removed at frame 5; one added at frame 6; a clip whose
// child moves; one whose colour changes at frame 7. From frame 8 only the
// first square and the clip's child move.
QByteArray changingScene()
{
    SwfWriter swf(200, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(32, outlinedSquare(1, 180, QColor(200, 220, 255)));
    swf.tag(32, outlinedSquare(2, 20, QColor(255, 0, 0)));
    swf.tag(32, outlinedSquare(3, 16, QColor(0, 160, 0)));
    // The clip has as many frames as the main timeline. Its first frame places character 3; the
    // later ones carry no character and only move that instance, 3 px a frame.
    std::vector<std::vector<Tag>> childFrames;
    for (int frame = 0; frame < kFrames; ++frame)
        childFrames.push_back({{PlaceObject2, placeObject2({.depth = 1, .character = frame == 0 ? std::optional<uint16_t>(3)
                                                                                                  : std::nullopt,
                                                             .matrix = at(frame * 3, 0), .move = frame != 0})}});
    swf.tag(DefineSprite, sprite(10, childFrames));
    const QByteArray blur = filters::list({filters::blur(8, 8, 2)});
    for (int frame = 0; frame < kFrames; ++frame) {
        const bool first = frame == 0;
        // Names the character on the first frame only. Later placements pass no id and set move,
        // so they alter the object already at that depth instead of placing a new one.
        const auto once = [&](uint16_t id) { return first ? std::optional<uint16_t>(id) : std::nullopt; };
        if (first) {
            swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(10, 5)}));
            swf.tag(PlaceObject2, placeObject2({.depth = 4, .character = 2, .matrix = at(120, 60)}));
            swf.tag(PlaceObject2, placeObject2({.depth = 6, .character = 10, .matrix = at(20, 70)}));
        }
        swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = once(2), .matrix = at(10 + frame * 9, 10), .move = !first}));
        // Frame 3 sets the position of frame 0 again, 60 px; the following frames step by 7 px, to
        // 81 at frame 6. The blur makes the painted area wider than the shape, which the damage
        // has to cover both where it was and where it goes.
        if (first || (frame >= 3 && frame <= 6))
            swf.tag(PlaceObject3, placeObject3({.depth = 3, .character = once(3),
                                                .matrix = at(60 + std::max(frame - 3, 0) * 7, 40), .move = !first,
                                                .filters = blur}));
        if (frame == 5)
            swf.tag(RemoveObject2, removeObject2(4));
        if (frame == 6)
            swf.tag(PlaceObject2, placeObject2({.depth = 5, .character = 3, .matrix = at(150, 20)}));
        // Only the colour differs at frame 7: a multiplier of 128 out of 256 halves the red while
        // the matrix stays put, so comparing positions alone would miss this change.
        if (first || frame == 7)
            swf.tag(PlaceObject2, placeObject2({.depth = 7, .character = once(2), .matrix = at(170, 70),
                                                .colorTransform = frame == 7 ? colorTransform(128, 256, 256, 256)
                                                                             : colorTransform(256, 256, 256, 256),
                                                .move = !first}));
        swf.showFrame();
    }
    return swf.bytes();
}

// Frame after frame, repainting only what changed into the picture kept
// from the frame before gives the picture a whole repaint gives.
TEST(FrameDamage, RepaintingWhatChangedMatchesRepaintingEverything)
{
    const QByteArray swf = changingScene();
    const QSize view(421, 233);  // letterboxed, the stage at a fractional scale
    // Two players run the same bytes: one repaints into a kept picture, the other paints each
    // frame whole as the yardstick.
    RenderedMovie kept(swf), whole(swf);
    auto& running = dynamic_cast<flash::RunningMovie&>(kept.renderer());
    const QRectF stage(kept.movie().header.stageTwips);
    const QTransform stageToView = flash::StageFraming().stageToView(stage, QSizeF(view));
    const flash::BandRasterizer bands(2);
    // QImage leaves these pixels uninitialised, so the first frame's region has to cover the whole
    // picture, bars included.
    QImage picture(view, QImage::Format_ARGB32_Premultiplied);
    flash::FrameDamage damage;
    for (int frame = 0; frame < kFrames; ++frame) {
        kept.showFrame(frame);
        whole.showFrame(frame);
        // Must come before record() below: once the current list is recorded there is no earlier
        // state left to compare it with.
        const QRegion changed = damage.since(running.displayList(), running.root().drawing.get(), stageToView, picture.rect());
        if (frame == 0) {
            EXPECT_EQ(changed, QRegion(picture.rect())) << "the first frame is new everywhere";
        }
        if (frame >= 8) {
            // The rectangles of a QRegion do not overlap, so their areas add up to the pixels
            // repainted. The limit is 421 * 233 / 8, about 12261.
            qint64 pixels = 0;
            for (const QRect& r : changed)
                pixels += qint64(r.width()) * r.height();
            EXPECT_LT(pixels, qint64(view.width()) * view.height() / 8)
                << "frame " << frame << " repaints only around the moving squares";
        }
        flash::StagePainter::paint(picture, changed, stage, kept.movie().backgroundColor, stageToView, &running, bands);
        damage.record(running.displayList(), stageToView, picture.rect());
        // An area missed by the region keeps old pixels and carries them into later frames, so an
        // error shows up here even if it began earlier.
        EXPECT_LE(largestDifference(picture.convertToFormat(QImage::Format_ARGB32), whole.paint(view)), 2)
            << "frame " << frame;
    }
}

// A new view (a resize or a zoom) repaints all of it.
TEST(FrameDamage, ANewViewChangesEverything)
{
    RenderedMovie movie(changingScene());
    auto& running = dynamic_cast<flash::RunningMovie&>(movie.renderer());
    movie.showFrame(0);
    flash::FrameDamage damage;
    const QRect view(0, 0, 200, 100);
    // A scale of 0.05 is 1 / 20, one view pixel for each stage pixel. The same list, scale and
    // rectangle must then give an empty region.
    damage.record(running.displayList(), QTransform::fromScale(0.05, 0.05), view);
    EXPECT_TRUE(damage.since(running.displayList(), nullptr, QTransform::fromScale(0.05, 0.05), view).isEmpty());
    EXPECT_EQ(damage.since(running.displayList(), nullptr, QTransform::fromScale(0.1, 0.1), view), QRegion(view));
    EXPECT_EQ(damage.since(running.displayList(), nullptr, QTransform::fromScale(0.05, 0.05), QRect(0, 0, 300, 100)),
              QRegion(0, 0, 300, 100));
}

}  // namespace
