/*
 * Generates an animated SWF test movie in memory. Small functions draw the characters with the
 * shape builder or pack them with the tag builder and return tag bodies, which defineCharacters
 * writes under the ids in Id. The backdrop is then placed once, and in each frame the moving
 * characters are placed or moved before the frame is shown. Placements persist by depth from frame
 * to frame, so placeBackdrop and placeMovingCharacters must use different depths. Motion depends
 * only on the frame number and frame count, so a scene can be reproduced exactly.
 */
#include "tests/support/SwfSampleMovies.h"

#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QPainter>

#include <cmath>

namespace SwfSampleMovies {

namespace {

using namespace SwfTagBuilder;

// Stage size in twips, 20 to the pixel: 11000 by 8000. Placements below are in twips too, while
// SwfWriter is given the size in pixels.
constexpr int kStageWidth = 550 * 20;
constexpr int kStageHeight = 400 * 20;

// Shapes, bitmaps, fonts and sprites share one id space in a SWF, so each id must be unique.
// Numbering starts at 1 and follows the order here, which makes Figure 15.
enum Id : uint16_t {
    Sky = 1, Sun, Hill, Ground, Tree, House, Picture, PictureFrame, TitleFont, Title,
    Leg, Arm, Body, Head, Figure, Stripe, Porthole, MaskedView, PortholeRing, Cloud, Bird,
};

// Rounds halves away from zero, so mirrored points such as 2.5 and -2.5 stay mirrored at 3 and -3.
int round(double v)
{
    return static_cast<int>(std::lround(v));
}

// An ellipse traced clockwise on screen in eight quadratic curves, so its inside is on the right.
SwfShapeBuilder& ellipse(SwfShapeBuilder& shape, int cx, int cy, int rx, int ry)
{
    constexpr int segments = 8;
    // The tangents at both ends of a 45 degree arc meet at radius 1 / cos(22.5 degrees), about
    // 1.082, and that is where the control point belongs. With rx = ry = 1150 the first curve has
    // its control at (1150, 476) and ends at (813, 813).
    const double bulge = 1.0 / std::cos(M_PI / segments);
    shape.moveTo(cx + rx, cy);
    // Angles grow clockwise because y points down. The last end angle is a full turn, so the
    // outline closes on the starting point.
    for (int i = 0; i < segments; ++i) {
        const double mid = 2 * M_PI * (i + 0.5) / segments, end = 2 * M_PI * (i + 1) / segments;
        shape.curveTo(cx + round(rx * bulge * std::cos(mid)), cy + round(ry * bulge * std::sin(mid)),
                      cx + round(rx * std::cos(end)), cy + round(ry * std::sin(end)));
    }
    return shape;
}

// QTransform applies the latest call to a point first, so a character is scaled, then rotated
// about its own origin, then moved to (x, y). Reordering these calls would swing or scale the
// offset as well.
QTransform at(double x, double y, double degrees = 0.0, double sx = 1.0, double sy = 1.0)
{
    QTransform m;
    m.translate(x, y);
    m.rotate(degrees);
    m.scale(sx, sy);
    return m;
}

QByteArray sky()
{
    // SWF gradients span 32768 units centred on the origin. Scaled by 6000 / 32768 they cover
    // -3000 to 3000, the 90 degree turn points them down, and the move to y = 3000 gives 0 to 6000
    // with the first stop at the top.
    SwfShapeBuilder shape;
    // The gradient square turned upright and fitted to the sky's height.
    const int fill = shape.gradientFill(SwfShapeBuilder::Linear, at(kStageWidth / 2, 3000, 90, 6000.0 / 32768, 6000.0 / 32768),
                                        {{0.0, QColor(70, 130, 220)}, {0.7, QColor(160, 200, 245)}, {1.0, QColor(250, 235, 200)}});
    shape.fill1(fill).rect(0, 0, kStageWidth, 6000);
    return shape.body(Sky, 0, kStageWidth, 0, 6000);
}

QByteArray sun()
{
    SwfShapeBuilder shape;
    // A scale of 0.07 gives the gradient a radius of 16384 * 0.07, about 1147, just inside the
    // 1150 circle. The last stop is fully transparent, so the glow fades out before the edge; this
    // needs the alpha that shape version 3 stores.
    const int fill = shape.gradientFill(SwfShapeBuilder::Radial, QTransform::fromScale(0.07, 0.07),
                                        {{0.0, QColor(255, 255, 210)}, {0.5, QColor(255, 220, 60)}, {1.0, QColor(255, 160, 0, 0)}});
    ellipse(shape.fill1(fill), 0, 0, 1150, 1150);
    return shape.body(Sun, -1150, 1150, -1150, 1150);
}

QByteArray hill()
{
    SwfShapeBuilder shape;
    const int fill = shape.solidFill(QColor(90, 170, 70));
    const int line = shape.lineStyle(30, QColor(40, 90, 30));
    shape.fill1(fill).line(line).moveTo(-4000, 0).curveTo(-2000, -2600, 0, -2400).curveTo(2200, -2200, 4000, 0);
    // Line style 0 switches the outline off, so the flat base closes the fill without a stroke.
    shape.line(0).lineTo(-4000, 0);
    return shape.body(Hill, -4000, 4000, -2600, 0);
}

QByteArray ground()
{
    SwfShapeBuilder shape;
    const int fill = shape.solidFill(QColor(120, 190, 80));
    const int line = shape.lineStyle(40, QColor(50, 100, 40));
    shape.fill1(fill).line(line).moveTo(0, 5800).curveTo(2500, 5400, 5500, 5700).curveTo(8500, 6000, kStageWidth, 5600);
    // The sides and bottom run along the stage edges and only close the fill, so they are not
    // stroked.
    shape.line(0).lineTo(kStageWidth, kStageHeight).lineTo(0, kStageHeight).lineTo(0, 5800);
    return shape.body(Ground, 0, kStageWidth, 5400, kStageHeight);
}

// The origin is at the foot of the trunk, so a tree scaled by placeBackdrop still stands on its
// given point. The crown spans y -1750 to -450 and overlaps the top of the trunk at -700.
QByteArray tree()
{
    SwfShapeBuilder shape;
    const int bark = shape.solidFill(QColor(120, 80, 40));
    const int leaves = shape.solidFill(QColor(40, 130, 50));
    const int line = shape.lineStyle(30, QColor(30, 40, 20));
    shape.line(line).fill1(bark).rect(-100, -700, 200, 700);
    ellipse(shape.fill1(leaves), 0, -1100, 550, 650);
    return shape.body(Tree, -550, 550, -1750, 0);
}

QByteArray house(QColor wall)
{
    SwfShapeBuilder shape;
    const int wallFill = shape.solidFill(wall);
    const int roof = shape.solidFill(QColor(170, 50, 40));
    const int door = shape.solidFill(QColor(100, 60, 30));
    const int glass = shape.solidFill(QColor(200, 230, 255));
    const int line = shape.lineStyle(30, QColor(40, 30, 30));
    // The line style stays selected for all later parts, since a style record changes only what
    // was set. Each part therefore just picks its own fill.
    shape.line(line).fill1(wallFill).rect(-1000, -1400, 2000, 1400);
    shape.fill1(roof).moveTo(-1200, -1400).lineTo(0, -2300).lineTo(1200, -1400).lineTo(-1200, -1400);
    shape.fill1(door).rect(-250, -800, 500, 800);
    shape.fill1(glass).rect(450, -1100, 400, 400);
    shape.fill1(glass).rect(-850, -1100, 400, 400);
    return shape.body(House, -1200, 1200, -2300, 0);
}

QImage picturePixels()
{
    // A new QImage of this kind has undefined pixels, so the gradient must cover the whole image
    // first. pictureFrame repeats the 64 by 48 size, and both have to change together.
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sea(0, 0, 0, 48);
    sea.setColorAt(0, QColor(250, 200, 120));
    sea.setColorAt(1, QColor(30, 80, 160));
    p.fillRect(image.rect(), sea);
    p.setBrush(QColor(255, 240, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(40, 18), 8, 8);
    p.setBrush(QColor(20, 40, 30));
    p.drawPolygon(QPolygonF({QPointF(0, 48), QPointF(20, 26), QPointF(36, 48)}));
    return image;
}

QByteArray pictureFrame()
{
    SwfShapeBuilder shape;
    // The matrix maps bitmap pixels to twips, so at 30 twips each the 64 by 48 image exactly
    // covers the 1920 by 1440 rectangle. The post below is centred on it: 880 + 160 / 2 = 960.
    const int photo = shape.bitmapFill(Picture, QTransform::fromScale(30, 30), false, true);
    const int post = shape.solidFill(QColor(90, 70, 50));
    const int line = shape.lineStyle(60, QColor(60, 40, 20));
    shape.fill1(post).line(line).rect(880, 1440, 160, 1400);
    shape.fill1(photo).rect(0, 0, 64 * 30, 48 * 30);
    return shape.body(PictureFrame, 0, 64 * 30, 0, 2840);
}

// Block letters of 1024 units per em: 'I', 'L', 'O' (with a hole) and 'T'.
QByteArray titleFont()
{
    // Glyphs have no style arrays of their own. Fill 1 is simply selected by number, and
    // shapeRecords is told to reserve index bits for one fill although none was added to the
    // builder.
    auto glyph = [](auto draw) {
        SwfShapeBuilder shape(1);
        draw(shape.fill1(1));
        return shape.shapeRecords(1);
    };
    const QByteArray i = glyph([](SwfShapeBuilder& s) { s.rect(100, -800, 200, 800); });
    const QByteArray l = glyph([](SwfShapeBuilder& s) { s.rect(100, -800, 200, 800).rect(300, -200, 400, 200); });
    const QByteArray o = glyph([](SwfShapeBuilder& s) {
        ellipse(s, 450, -400, 350, 400);
        // The inner ellipse runs clockwise like the outer one, so its inside is again on the
        // right. Clearing fill1 empties that side and fill0 keeps the ring on the left filled,
        // which makes the hole.
        s.fill1(0).fill0(1);
        ellipse(s, 450, -400, 170, 230);
    });
    const QByteArray t = glyph([](SwfShapeBuilder& s) { s.rect(50, -800, 700, 200).rect(300, -600, 200, 600); });
    return font2(TitleFont, QStringLiteral("Blocks"),
                 {{'I', i, 400}, {'L', l, 800}, {'O', o, 950}, {'T', t, 800}}, 900, 200);
}

QByteArray title()
{
    // "LOTTO LOOT" in two colours.
    const std::vector<std::pair<int, int>> first{{1, 640}, {2, 760}, {3, 640}, {3, 640}, {2, 1100}};
    // Each pair is a glyph index and its advance in twips. The first run adds up to 640 + 760 +
    // 640 + 640 + 1100 = 3780, which is the x given to the second run. The wider last advance
    // forms the space between the words.
    const std::vector<std::pair<int, int>> second{{1, 640}, {2, 760}, {2, 760}, {3, 640}};
    return text(Title, 0, 8000, -700, 100,
                {{TitleFont, QColor(30, 40, 120), 800, 0, 0, first}, {TitleFont, QColor(200, 40, 60), 800, 3780, 0, second}});
}

// The joint is at the origin and the limb hangs down from it, so a rotation in the placement
// swings it from hip or shoulder. The last 70 units form the rounded end, so length must exceed
// 70.
QByteArray limb(uint16_t id, int length, QColor color)
{
    SwfShapeBuilder shape;
    const int fill = shape.solidFill(color);
    const int line = shape.lineStyle(25, QColor(30, 30, 30));
    shape.fill1(fill).line(line).moveTo(-70, 0).lineTo(70, 0).lineTo(70, length - 70)
        .curveTo(70, length, 0, length).curveTo(-70, length, -70, length - 70).lineTo(-70, 0);
    return shape.body(id, -70, 70, 0, length);
}

QByteArray body()
{
    SwfShapeBuilder shape;
    const int fill = shape.solidFill(QColor(230, 110, 40));
    const int line = shape.lineStyle(30, QColor(30, 30, 30));
    ellipse(shape.fill1(fill).line(line), 0, 0, 300, 480);
    return shape.body(Body, -300, 300, -480, 480);
}

QByteArray head()
{
    SwfShapeBuilder shape;
    const int skin = shape.solidFill(QColor(250, 210, 170));
    const int eye = shape.solidFill(QColor(20, 20, 20));
    const int line = shape.lineStyle(30, QColor(30, 30, 30));
    ellipse(shape.fill1(skin).line(line), 0, 0, 280, 300);
    // Without this the eyes would keep the outline selected for the face.
    shape.line(0);
    ellipse(shape.fill1(eye), -100, -60, 45, 60);
    ellipse(shape.fill1(eye), 100, -60, 45, 60);
    return shape.body(Head, -280, 280, -300, 300);
}

// A figure whose arms and legs swing through an eight-frame walk cycle.
QByteArray figure()
{
    std::vector<std::vector<Tag>> frames;
    for (int f = 0; f < 8; ++f) {
        // The swing is 0 at frame 0, 35 degrees at frame 2 and -35 at frame 6. Frame 8 would equal
        // frame 0, so the loop has no jump. Legs move opposite to each other, and each arm
        // opposite to the leg on its side.
        const double swing = 35 * std::sin(2 * M_PI * f / 8);
        // Frame 0 puts the character on its depth; later frames only send a new matrix for what is
        // already there.
        auto part = [&](uint16_t depth, uint16_t id, QTransform m) {
            return Tag{PlaceObject2, placeObject2({.depth = depth, .character = f == 0 ? std::optional<uint16_t>(id) : std::nullopt,
                                                   .matrix = m, .move = f != 0})};
        };
        frames.push_back({part(1, Leg, at(-80, 350, swing)), part(2, Arm, at(-150, -300, -swing)),
                          part(3, Body, at(0, 0)), part(4, Leg, at(80, 350, -swing)),
                          part(5, Arm, at(150, -300, swing)), part(6, Head, at(0, -720, swing / 6))});
    }
    return sprite(Figure, frames);
}

QByteArray stripe()
{
    SwfShapeBuilder shape;
    // White, so that the multipliers in maskedView give the stripe its colour: 255 * 230 / 256 is
    // about 229.
    const int fill = shape.solidFill(QColor(255, 255, 255));
    shape.fill1(fill).rect(-1500, -150, 3000, 300);
    return shape.body(Stripe, -1500, 1500, -150, 150);
}

QByteArray porthole(uint16_t id, bool filled)
{
    SwfShapeBuilder shape;
    if (filled)
        ellipse(shape.fill1(shape.solidFill(Qt::black)), 0, 0, 900, 900);
    else
        ellipse(shape.line(shape.lineStyle(120, QColor(80, 80, 90))), 0, 0, 900, 900);
    // The bounds allow for the ring's stroke, 900 plus half of 120.
    return shape.body(id, -960, 960, -960, 960);
}

// Coloured stripes sliding past a circular mask, twenty-four frames a cycle.
QByteArray maskedView()
{
    static const QColor colours[] = {QColor(230, 60, 60), QColor(240, 200, 40), QColor(60, 180, 90), QColor(50, 110, 220),
                                     QColor(150, 70, 200)};
    std::vector<std::vector<Tag>> frames;
    for (int f = 0; f < 24; ++f) {
        std::vector<Tag> tags;
        // The mask at depth 1 clips depths 2 to 10, which takes in the five stripes at 2 to 6. It
        // is placed once and stays in force on later frames.
        if (f == 0)
            tags.push_back({PlaceObject2, placeObject2({.depth = 1, .character = Porthole, .clipDepth = 10})});
        for (int s = 0; s < 5; ++s) {
            const QColor c = colours[s];
            tags.push_back({PlaceObject2,
                            placeObject2({.depth = static_cast<uint16_t>(2 + s),
                                          .character = f == 0 ? std::optional<uint16_t>(Stripe) : std::nullopt,
                                          .matrix = at(-600 + (f * 50 + s * 300) % 1200, -800 + s * 400, 8),
                                          .colorTransform = colorTransform(c.red(), c.green(), c.blue(), 256),
                                          .move = f != 0})});
        }
        frames.push_back(tags);
    }
    return sprite(MaskedView, frames);
}

// Traces a lobed outline around the origin. Controls lie at about 1.35 times the radius, beyond
// the 1.082 of a true ellipse, so each segment bulges. A wobble of 200 alternates 1.15 and 1.55.
// The segment count is fixed, because a morph pairs the edges of both shapes one by one.
void cloudEdges(SwfShapeBuilder& shape, int rx, int ry, int wobble)
{
    constexpr int segments = 8;
    shape.moveTo(rx, 0);
    for (int i = 0; i < segments; ++i) {
        const double mid = 2 * M_PI * (i + 0.5) / segments, end = 2 * M_PI * (i + 1) / segments;
        const double bump = 1.35 + (i % 2 ? wobble : -wobble) / 1000.0;
        shape.curveTo(round(rx * bump * std::cos(mid)), round(ry * bump * std::sin(mid)), round(rx * std::cos(end)),
                      round(ry * std::sin(end)));
    }
}

QByteArray cloud()
{
    SwfShapeBuilder start, end;  // the end shape carries no styles
    // Index 1 refers to the single colour pair passed to morphBody, not to a fill added to this
    // builder.
    start.fill1(1);
    cloudEdges(start, 1300, 500, 0);
    cloudEdges(end, 1000, 700, 200);
    return SwfShapeBuilder::morphBody(Cloud, {{QColor(255, 255, 255, 230), QColor(235, 240, 255, 200)}}, start, end);
}

QByteArray bird()
{
    SwfShapeBuilder shape;
    const int fill = shape.solidFill(QColor(40, 40, 60));
    const int line = shape.lineStyle(20, QColor(10, 10, 20));
    shape.fill1(fill).line(line).moveTo(-400, -100).curveTo(-200, -250, 0, 0).curveTo(200, -250, 400, -100)
        .curveTo(200, -100, 0, 80).curveTo(-200, -100, -400, -100);
    return shape.body(Bird, -400, 400, -250, 80);
}

// The first call for a depth brings in the character; later calls move what is there and ignore
// id. Leaving out cx or ratio writes no such field.
QByteArray place(uint16_t depth, uint16_t id, bool first, const QTransform& m,
                 std::optional<QByteArray> cx = std::nullopt, std::optional<uint16_t> ratio = std::nullopt)
{
    return placeObject2({.depth = depth, .character = first ? std::optional<uint16_t>(id) : std::nullopt, .matrix = m,
                         .colorTransform = std::move(cx), .ratio = ratio, .move = !first});
}

// A character must be defined before it is used: the bitmap before its frame, the font before the
// title, limbs, body and head before the figure, and stripe and porthole before the masked view.
// Code 32 is DefineShape3, matching the builder's default version.
void defineCharacters(SwfWriter& swf)
{
    swf.tag(32, sky());
    swf.tag(32, sun());
    swf.tag(32, hill());
    swf.tag(32, ground());
    swf.tag(32, tree());
    swf.tag(32, house(QColor(240, 230, 200)));
    swf.tag(DefineBitsJPEG2, jpeg2(Picture, picturePixels()));
    swf.tag(32, pictureFrame());
    swf.tag(DefineFont2, titleFont());
    swf.tag(DefineText, title());
    swf.tag(32, limb(Leg, 650, QColor(60, 60, 140)));
    swf.tag(32, limb(Arm, 520, QColor(230, 110, 40)));
    swf.tag(32, body());
    swf.tag(32, head());
    swf.tag(DefineSprite, figure());
    swf.tag(32, stripe());
    swf.tag(32, porthole(Porthole, true));
    swf.tag(DefineSprite, maskedView());
    swf.tag(32, porthole(PortholeRing, false));
    swf.tag(DefineMorphShape, cloud());
    swf.tag(32, bird());
}

// The backdrop stays where it was put in the first frame.
void placeBackdrop(SwfWriter& swf)
{
    // Depth 1 is followed by 5 because the sun and clouds take 2 to 4, between the sky and the
    // hills. Figures, birds and title lie above 18.
    swf.tag(PlaceObject2, place(1, Sky, true, {}));
    swf.tag(PlaceObject2, place(5, Hill, true, at(3000, 6000, 0, 1.3, 1.0), colorTransform(200, 200, 220, 256)));
    swf.tag(PlaceObject2, place(6, Hill, true, at(8500, 6100)));
    swf.tag(PlaceObject2, place(7, Ground, true, {}));
    swf.tag(PlaceObject2, place(8, House, true, at(2200, 6500)));
    swf.tag(PlaceObject2, place(9, House, true, at(4900, 6700, 0, 0.8, 0.8), colorTransform(256, 230, 200, 256)));
    // The remainder of t by 3 sets row and size together, so lower trees look nearer: t = 2 gives
    // (4400, 7200) at scale 1.0, t = 3 gives (6600, 6200) at 0.8.
    for (int t = 0; t < 6; ++t)
        swf.tag(PlaceObject2, place(static_cast<uint16_t>(10 + t), Tree, true,
                                    at(600 + t * 1900 + (t % 2) * 300, 6200 + (t % 3) * 500, 0, 0.8 + 0.1 * (t % 3), 0.8 + 0.1 * (t % 3))));
    swf.tag(PlaceObject2, place(16, PictureFrame, true, at(6600, 4600)));
    swf.tag(PlaceObject2, place(17, MaskedView, true, at(9300, 2200)));
    // Same position as the masked view and one depth higher, so the ring rims the clipped circle.
    swf.tag(PlaceObject2, place(18, PortholeRing, true, at(9300, 2200)));
}

// frames must not be zero because it divides here; the loop in cartoon never calls this in that
// case.
void placeMovingCharacters(SwfWriter& swf, int frame, int frames)
{
    const bool first = frame == 0;
    const double t = static_cast<double>(frame) / frames;
    swf.tag(PlaceObject2, place(2, Sun, first, at(1800, 1500, frame * 1.5, 1.0 + 0.05 * std::sin(frame * 0.3), 1.0 + 0.05 * std::sin(frame * 0.3))));
    for (int c = 0; c < 2; ++c) {
        // The shape swings there and back over 96 frames, the second cloud a quarter cycle ahead.
        // Phase 24 gives ratio 32767, phase 48 the full 65535, and phase 72 is back at 32767.
        // Multiplying before dividing keeps the integer steps fine.
        const int phase = (frame + c * 24) % 96;
        const auto ratio = static_cast<uint16_t>((phase < 48 ? phase : 96 - phase) * 65535 / 48);
        // x wraps from 12500 to -1500, so the cloud jumps back while it is off the stage. Figures
        // and birds use the same scheme with smaller margins.
        swf.tag(PlaceObject2, place(static_cast<uint16_t>(3 + c), Cloud, first,
                                    at(std::fmod(2000 + c * 5000 + frame * 12.0, kStageWidth + 3000) - 1500, 1300 + c * 900),
                                    std::nullopt, ratio));
    }
    static const int tints[][3] = {{256, 256, 256}, {120, 200, 256}, {256, 160, 120}};
    for (int f = 0; f < 3; ++f) {
        const double x = std::fmod(f * 4000 + frame * 40.0, kStageWidth + 1600) - 800;
        swf.tag(PlaceObject2, place(static_cast<uint16_t>(20 + f), Figure, first,
                                    at(x, 6500 + f * 450 + 40 * std::sin(frame * 0.8), 0, 0.8 + 0.1 * f, 0.8 + 0.1 * f),
                                    colorTransform(tints[f][0], tints[f][1], tints[f][2], 256)));
    }
    for (int b = 0; b < 4; ++b) {
        // Birds fly at 60 to 90 twips a frame, by index. Their vertical scale below follows a
        // cosine and turns negative, which flips the wings over for the flap.
        const double x = std::fmod(b * 2600 + frame * (60.0 + b * 10), kStageWidth + 1000) - 500;
        swf.tag(PlaceObject2, place(static_cast<uint16_t>(23 + b), Bird, first,
                                    at(x, 800 + b * 500 + 200 * std::sin(frame * 0.1 + b), 0, 0.7, 0.7 * std::cos(frame * 0.6 + b))));
    }
    // Opacity rises from 64 / 256 to full during the first quarter of the movie. With 240 frames,
    // frame 30 gives 64 + 96 = 160 and frame 60 reaches 256, where the cap holds it.
    const int fade = std::min(256, 64 + static_cast<int>(t * 4 * 192));
    swf.tag(PlaceObject2, place(30, Title, first, at(1400, 7600, 0, 1.2, 1.2), colorTransform(256, 256, 256, fade)));
}

}  // namespace

// Definitions and backdrop come before the first showFrame, so they belong to frame one. With
// frames at zero or below they are written but no frame is shown.
QByteArray cartoon(int frames, double frameRate)
{
    SwfWriter swf(550, 400, frameRate);
    swf.setBackground(255, 255, 255);
    defineCharacters(swf);
    placeBackdrop(swf);
    for (int frame = 0; frame < frames; ++frame) {
        placeMovingCharacters(swf, frame, frames);
        swf.showFrame();
    }
    return swf.bytes();
}

}  // namespace SwfSampleMovies
