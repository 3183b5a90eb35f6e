/*
 * Checks how a movie's display list turns into pixels: placement, colour transforms, masks,
 * scaling grids, morphs and nested timelines. Movies are built from whiteStage(), with characters
 * defined before the tags that place them and showFrame closing each frame. Some tests pass the
 * bytes to renderFrame for a single picture; the two about playing clips keep one RenderedMovie
 * and step through its frames in order, because they follow a nested timeline from frame to frame.
 * Probes sit where a wrong position or colour would show.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

namespace {

using namespace SwfTagBuilder;

// Twips per pixel: the tags take lengths in twips, while the probes count pixels.
constexpr int px = 20;

// A square of `size` px at the character's origin.
QByteArray square(uint16_t id, const QColor& color, int size = 20, int shapeVersion = 3)
{
    // The version has to suit the tag the body goes into: callers write it under code 32,
    // DefineShape3, which fits the default of 3.
    SwfShapeBuilder shape(shapeVersion);
    shape.fill1(shape.solidFill(color)).rect(0, 0, size * px, size * px);
    return shape.body(id, 0, size * px, 0, size * px);
}

// Takes pixels and gives twips, as placement matrices need: at(10, 40) moves by 200 and 800.
QTransform at(int xPx, int yPx)
{
    return QTransform::fromTranslate(xPx * px, yPx * px);
}

// White lets a bare pixel be told from the black masks and the coloured squares. No frame is
// closed yet, so the caller adds its tags and then calls showFrame.
SwfWriter whiteStage()
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    return swf;
}

// Multipliers count 256 as 1, and the added terms come after them. The first square gets red 255 *
// 0 = 0 and blue 0 + 255. The second has alpha 128 / 256, so half of the white behind it comes
// through: green and blue reach about 127, and red stays 255.
TEST(DisplayListRender, ColourTransformsMultiplyAndAdd)
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(255, 0, 0)));
    // Red becomes blue: no red, blue added.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(10, 10),
                                        .colorTransform = colorTransform(0, 256, 256, 256, 0, 0, 255, 0)}));
    // Half alpha over the white stage.
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 1, .matrix = at(60, 10),
                                        .colorTransform = colorTransform(256, 256, 256, 128)}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    EXPECT_TRUE(pixelNear(image, 20, 20, QColor(0, 0, 255)));
    EXPECT_TRUE(pixelNear(image, 70, 20, QColor(255, 127, 127)));
}

struct Probe {
    QPoint at;
    QColor colour;
};

// A black 20 px mask at (40, 40) over a red stage-sized square, with a blue square above the masked range.
QByteArray maskedSquare()
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(0, 0, 0), 20));     // the mask
    swf.tag(32, square(2, QColor(255, 0, 0), 100));  // masked
    swf.tag(32, square(3, QColor(0, 0, 255), 10));   // above the masked range
    // Clip depth 2 masks the depths above 1 up to and including 2, so the blue square at depth 3
    // is left whole. A mask gives only its coverage: its black is not painted, and (50, 50) shows
    // red.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(40, 40), .clipDepth = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 3, .character = 3, .matrix = at(80, 80)}));
    swf.showFrame();
    return swf.bytes();
}

// The mask's edge half across a pixel: the pixel is half covered, as in Flash, not clipped hard.
QByteArray maskEdgeHalfAcrossAPixel()
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(0, 0, 0), 20));
    swf.tag(32, square(2, QColor(255, 0, 0), 100));
    // 810 twips are 40.5 px, so the mask spans 40.5 to 60.5. Pixels 40 and 60 are half covered and
    // mix red with white to (255, 128, 128); 39 lies outside and 41 wholly inside.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = QTransform::fromTranslate(810, 810),
                                        .clipDepth = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 2}));
    swf.showFrame();
    return swf.bytes();
}

// A mask at 20..60 over a clip that holds its own mask at 40..80 over red: red only at 40..60.
QByteArray maskedClipInsideAMaskedClip()
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(0, 0, 0), 40));
    swf.tag(32, square(2, QColor(255, 0, 0), 100));
    // Depths count within the sprite's own display list, so its mask at depth 1 touches only the
    // red square inside it. The stage's mask, also at depth 1, then cuts the sprite as a whole.
    swf.tag(DefineSprite, sprite(3, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(40, 40),
                                                                   .clipDepth = 2})},
                                      {PlaceObject2, placeObject2({.depth = 2, .character = 2})}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(20, 20), .clipDepth = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 3}));
    swf.showFrame();
    return swf.bytes();
}

// Two masks one above the other over the same red square: it shows where both cover.
QByteArray maskInsideAMaskedRange()
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(0, 0, 0), 40));
    swf.tag(32, square(2, QColor(255, 0, 0), 100));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(20, 20), .clipDepth = 3}));
    // This mask lies within the first one's range, and both ranges reach depth 3. The red square
    // must therefore lie inside 20..60 and 40..80 at once, which leaves 40..60.
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 1, .matrix = at(40, 40), .clipDepth = 3}));
    swf.tag(PlaceObject2, placeObject2({.depth = 3, .character = 2}));
    swf.showFrame();
    return swf.bytes();
}

// A clip used as a mask whose own mask (40..80) covers its square (20..60): it masks with 40..60.
QByteArray maskThatIsItselfMasked()
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(0, 0, 0), 40));
    swf.tag(32, square(2, QColor(255, 0, 0), 100));
    // The inner mask cuts the square at 20..60 before the sprite serves as a mask on the stage.
    // What counts is the part still showing, not the square's whole outline.
    swf.tag(DefineSprite, sprite(3, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(40, 40),
                                                                   .clipDepth = 2})},
                                      {PlaceObject2, placeObject2({.depth = 2, .character = 1, .matrix = at(20, 20)})}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 3, .clipDepth = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 2}));
    swf.showFrame();
    return swf.bytes();
}

TEST(DisplayListRender, MasksShowWhatTheyCoverAsFlashDoes)
{
    const QColor red(255, 0, 0);
    struct Case {
        const char* name;
        QByteArray movie;
        std::vector<Probe> probes;
    };
    // In the last three cases (50, 50) lies in both squares, (30, 30) only in the one at 20..60
    // and (70, 70) only in the one at 40..80. If just one of the two squares counted, one of the
    // outer pixels would turn red.
    const Case cases[] = {
        {"a mask shows the layers up to its clip depth only inside it", maskedSquare(),
         {{{50, 50}, red}, {{20, 20}, Qt::white}, {{85, 85}, QColor(0, 0, 255)}}},
        {"a mask's edge is antialiased", maskEdgeHalfAcrossAPixel(),
         {{{40, 50}, QColor(255, 128, 128)}, {{50, 40}, QColor(255, 128, 128)}, {{41, 50}, red},
          {{39, 50}, Qt::white}, {{60, 50}, QColor(255, 128, 128)}}},
        {"a masked clip inside a masked clip", maskedClipInsideAMaskedClip(),
         {{{50, 50}, red}, {{30, 30}, Qt::white}, {{70, 70}, Qt::white}}},
        {"a mask inside another mask's range", maskInsideAMaskedRange(),
         {{{50, 50}, red}, {{30, 30}, Qt::white}, {{70, 70}, Qt::white}}},
        {"a mask that is itself masked", maskThatIsItselfMasked(),
         {{{50, 50}, red}, {{30, 30}, Qt::white}, {{70, 70}, Qt::white}}},
    };
    for (const Case& c : cases) {
        const QImage image = renderFrame(c.movie, 0);
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(pixelNear(image, probe.at.x(), probe.at.y(), probe.colour)) << c.name;
    }
}

// A 40 px square with a black frame 10 px wide around white, its scaling grid
// inside the frame, placed at twice its size: the frame keeps its 10 px, the
// middle takes the rest.
TEST(DisplayListRender, AScalingGridKeepsTheCornersOfSpritesAndButtonsUnscaled)
{
    for (const bool asButton : {false, true}) {
        SwfWriter swf = whiteStage();
        SwfShapeBuilder frame;
        const int black = frame.solidFill(Qt::black), white = frame.solidFill(Qt::white);
        frame.fill1(black).rect(0, 0, 40 * px, 40 * px);
        frame.fill1(white).rect(10 * px, 10 * px, 20 * px, 20 * px);
        swf.tag(frame.tagCode(), frame.body(1, 0, 40 * px, 0, 40 * px));
        if (asButton) {
            SwfBitWriter button;
            button.u16(2);
            button.u8(0);
            button.u16(0);
            button.u8(0x0F);
            button.u16(1);
            button.u16(1);
            button.bytes(matrix(QTransform()));
            button.bytes(colorTransform(256, 256, 256, 256));
            button.u8(0);
            swf.tag(DefineButton2, button.data());
        } else {
            swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}}}));
        }
        swf.tag(DefineScalingGrid, scalingGrid(2, 10 * px, 30 * px, 10 * px, 30 * px));
        // A QTransform product applies its left factor first: 40 px are doubled to 80, then
        // shifted by 5. The frame keeps 10 px at each side, so the middle grows from 20 to 60 px,
        // three times its size, and fills 15..75.
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2,
                                            .matrix = QTransform::fromScale(2, 2) * QTransform::fromTranslate(5 * px, 5 * px)}));
        swf.showFrame();
        const QImage image = renderFrame(swf.bytes(), 0);
        const char* name = asButton ? "button" : "sprite";
        // Placed over 5..85 both ways: the frame stays 5..15 and 75..85.
        EXPECT_TRUE(pixelNear(image, 10, 40, Qt::black)) << name;
        // Plain scaling would make the frame 20 px wide, 5..25 and 65..85, and turn pixels 20 and
        // 70 black. These two checks tell the grid from ordinary scaling.
        EXPECT_TRUE(pixelNear(image, 20, 40, Qt::white)) << name;
        EXPECT_TRUE(pixelNear(image, 70, 40, Qt::white)) << name;
        EXPECT_TRUE(pixelNear(image, 80, 40, Qt::black)) << name;
        EXPECT_TRUE(pixelNear(image, 40, 10, Qt::black)) << name;
        EXPECT_TRUE(pixelNear(image, 40, 20, Qt::white)) << name;
        EXPECT_TRUE(pixelNear(image, 10, 10, Qt::black)) << name;
        EXPECT_TRUE(pixelNear(image, 90, 90, Qt::white)) << name;
    }
}

TEST(DisplayListRender, MorphShapeFollowsItsRatio)
{
    SwfShapeBuilder start;
    start.fill1(1).rect(0, 40 * px, 20 * px, 20 * px);
    SwfShapeBuilder end;
    end.rect(80 * px, 40 * px, 20 * px, 20 * px);
    // Fill 1 of the start shape is the colour pair given here, red turning to blue. The end shape
    // holds an outline only; its edges pair off with the start's one by one, so both have to draw
    // the same kind of path.
    const QByteArray morph = SwfShapeBuilder::morphBody(1, {{QColor(255, 0, 0), QColor(0, 0, 255)}}, start, end);

    struct Case {
        uint16_t ratio;
        QPoint inside;
        QColor colour;
        QPoint empty;
    };
    // The ratio runs from 0 to 65535. At 32768 the square is half way, x = 80 * 0.5 = 40, so it
    // covers 40..60 in a colour half way too. Each `empty` point is one that the square covers at
    // another ratio.
    for (const Case& c : {Case{0, {10, 50}, QColor(255, 0, 0), {90, 50}},
                          Case{32768, {50, 50}, QColor(127, 0, 128), {10, 50}},
                          Case{65535, {90, 50}, QColor(0, 0, 255), {50, 50}}}) {
        SwfWriter swf = whiteStage();
        swf.tag(DefineMorphShape, morph);
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1, .ratio = c.ratio}));
        swf.showFrame();
        const QImage image = renderFrame(swf.bytes(), 0);
        EXPECT_TRUE(pixelNear(image, c.inside.x(), c.inside.y(), c.colour)) << "ratio " << c.ratio;
        EXPECT_TRUE(pixelNear(image, c.empty.x(), c.empty.y(), Qt::white)) << "ratio " << c.ratio;
    }
}

// A sprite of three frames, each showing a square of its own colour at its own place.
QByteArray threeFrameSprite(uint16_t id)
{
    // The second frame removes the first square to free depth 1 before placing another character
    // there. The third names no character and sets move, so the second square keeps its colour and
    // only shifts from 30 to 60.
    return sprite(id, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(0, 0)})}},
                       {{RemoveObject2, removeObject2(1)},
                        {PlaceObject2, placeObject2({.depth = 1, .character = 2, .matrix = at(30, 0)})}},
                       {{PlaceObject2, placeObject2({.depth = 1, .matrix = at(60, 0), .move = true})}}});
}

TEST(DisplayListRender, SpritesPlayTheirOwnTimelineInsideTheirParent)
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(255, 0, 0)));
    swf.tag(32, square(2, QColor(0, 128, 0)));
    swf.tag(DefineSprite, threeFrameSprite(3));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 3, .matrix = at(10, 40)}));
    swf.emptyFrames(7);
    const QByteArray bytes = swf.bytes();

    RenderedMovie movie(bytes);
    for (int frame = 0; frame < 7; ++frame) {
        movie.showFrame(frame);
        const QImage image = movie.paint();
        // The sprite has three frames and wraps, so root frame 4 shows its frame 1. With the
        // sprite at (10, 40), the squares' centres fall at x = 20, 50 and 80.
        const int spriteFrame = frame % 3;
        const QPoint where = spriteFrame == 0 ? QPoint(20, 50) : spriteFrame == 1 ? QPoint(50, 50) : QPoint(80, 50);
        const QColor colour = spriteFrame == 0 ? QColor(255, 0, 0) : QColor(0, 128, 0);
        EXPECT_TRUE(pixelNear(image, where.x(), where.y(), colour)) << "root frame " << frame;
        // A spot the square has left: at sprite frame 0 this is where the third frame put it, so
        // wrapping round must clear the old content.
        const QPoint before = spriteFrame == 0 ? QPoint(80, 50) : QPoint(20, 50);
        EXPECT_TRUE(pixelNear(image, before.x(), before.y(), Qt::white)) << "root frame " << frame;
    }
}

TEST(DisplayListRender, RemovedAndMovedObjectsFollowTheFrames)
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(255, 0, 0)));
    swf.tag(PlaceObject2, placeObject2({.depth = 5, .character = 1, .matrix = at(0, 0)}));
    swf.showFrame();
    swf.tag(PlaceObject2, placeObject2({.depth = 5, .matrix = at(50, 50), .move = true}));
    swf.showFrame();
    swf.tag(RemoveObject2, removeObject2(5));
    swf.showFrame();
    const QByteArray bytes = swf.bytes();
    EXPECT_TRUE(pixelNear(renderFrame(bytes, 0), 10, 10, QColor(255, 0, 0)));
    const QImage moved = renderFrame(bytes, 1);
    EXPECT_TRUE(pixelNear(moved, 10, 10, Qt::white));
    EXPECT_TRUE(pixelNear(moved, 60, 60, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(renderFrame(bytes, 2), 60, 60, Qt::white));
}

TEST(DisplayListRender, NestedTransformsAndColourTransformsCompose)
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(255, 255, 255)));
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1, .matrix = at(5, 5),
                                                                    .colorTransform = colorTransform(256, 0, 0, 256)})}}}));
    // The sprite doubled in size and its blue removed... of an already red-only child: stays red.
    QTransform scaled = QTransform::fromScale(2, 2) * at(10, 10);
    // The child's transform leaves (255, 0, 0) and this one halves the red: 255 * 128 / 256 is
    // about 128. Without the child's, green and blue would stay at 255.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2, .matrix = scaled,
                                        .colorTransform = colorTransform(128, 256, 256, 256)}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    // Child square 20 px at (5,5) in the sprite -> (20,20)..(60,60) on the stage.
    EXPECT_TRUE(pixelNear(image, 22, 22, QColor(128, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 58, 58, QColor(128, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 62, 62, Qt::white));
}

// A clip of three frames holding a nested clip of five: when the outer clip
// loops, the nested clip placed on its first frame plays on, and what the outer
// clip placed later goes until its frame comes round again.
TEST(DisplayListRender, ALoopingClipKeepsItsFirstFrameClipsPlaying)
{
    SwfWriter swf = whiteStage();
    swf.tag(32, square(1, QColor(255, 0, 0), 10));
    swf.tag(32, square(2, QColor(0, 0, 255), 10));
    std::vector<std::vector<Tag>> inner;
    // Only the first inner frame names a character; the others move it on by 15 px each, so the
    // square's place tells which inner frame is showing.
    for (int f = 0; f < 5; ++f)
        inner.push_back({{PlaceObject2, placeObject2({.depth = 1, .character = f == 0 ? std::optional<uint16_t>(1) : std::nullopt,
                                                       .matrix = at(f * 15, 0), .move = f != 0})}});
    swf.tag(DefineSprite, sprite(10, inner));
    swf.tag(DefineSprite, sprite(11, {{{PlaceObject2, placeObject2({.depth = 1, .character = 10})}},
                                      {{PlaceObject2, placeObject2({.depth = 2, .character = 2, .matrix = at(0, 50)})}},
                                      {}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 11}));
    swf.showFrame();
    swf.emptyFrames(6);
    RenderedMovie movie(swf.bytes());
    for (int frame = 0; frame < 7; ++frame) {
        movie.showFrame(frame);
        const QImage image = movie.paint();
        // The inner clip counts modulo 5 on its own. At frame 3 the outer clip is back at its
        // start, but the red square must be at 3 * 15 = 45; a restarted inner clip would put it at
        // 0.
        const int innerX = (frame % 5) * 15;
        EXPECT_TRUE(pixelNear(image, innerX + 5, 5, QColor(255, 0, 0))) << "frame " << frame;
        if (innerX != 0) {
            EXPECT_TRUE(pixelNear(image, 5, 5, Qt::white)) << "frame " << frame;
        }
        // The blue square comes with the outer clip's second frame and goes at each loop, so it is
        // missing at frames 0, 3 and 6.
        const bool bluePlaced = frame % 3 != 0;
        EXPECT_TRUE(pixelNear(image, 5, 55, bluePlaced ? QColor(0, 0, 255) : QColor(Qt::white))) << "frame " << frame;
    }
}

}  // namespace
