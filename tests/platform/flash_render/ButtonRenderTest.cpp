/*
 * Builds small SWF movies in memory, each with one button, and checks the colour painted at pixel
 * (50, 50) as the pointer changes. Each test writes the shapes first, then the button, its
 * placement and showFrame, and hands the bytes to a RenderedMovie. A movie takes its pointer steps
 * one after another, so the button's state carries over from each step to the next.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

namespace {

using namespace SwfTagBuilder;

// SWF lengths are in twips, twenty to a pixel.
constexpr int px = 20;

QByteArray square(uint16_t id, const QColor& color)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(color)).rect(0, 0, 40 * px, 40 * px);
    return shape.body(id, 0, 40 * px, 0, 40 * px);
}

// Body of a DefineButton2 tag. A record's first byte says in which states its character is there:
// 1 up, 2 over, 4 down and 8 the hit area, which is not drawn and only catches the pointer.
QByteArray button(uint16_t id)
{
    SwfBitWriter w;
    w.u16(id);
    w.u8(0);   // not a menu
    w.u16(0);  // no actions
    const std::pair<uint8_t, uint16_t> records[] = {{0x01, 1}, {0x02, 2}, {0x04, 3}, {0x08, 1}};
    for (const auto& [states, character] : records) {
        w.u8(states);
        w.u16(character);
        w.u16(1);
        w.bytes(matrix(QTransform()));
        // 256 stands for a factor of 1, so the square keeps its colours.
        w.bytes(colorTransform(256, 256, 256, 256));
    }
    w.u8(0);
    return w.data();
}

TEST(ButtonRender, StatesFollowThePointerOverTheHitArea)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(32, square(1, QColor(255, 0, 0)));
    swf.tag(32, square(2, QColor(0, 160, 0)));
    swf.tag(32, square(3, QColor(0, 0, 255)));
    swf.tag(DefineButton2, button(4));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 4, .matrix = QTransform::fromTranslate(600, 600)}));
    swf.showFrame();

    RenderedMovie movie(swf.bytes());
    movie.gotoFrame(0);
    struct Step {
        QPointF pointerTwips;
        bool down;
        QColor shown;
    };
    // Placed at 600 twips, the hit area covers 600 to 1400 both ways. The last step leaves it with
    // the pointer still down and expects the up state's red again.
    for (const Step& step : {Step{{100, 100}, false, QColor(255, 0, 0)}, Step{{1000, 1000}, false, QColor(0, 160, 0)},
                             Step{{1000, 1000}, true, QColor(0, 0, 255)}, Step{{1900, 1900}, true, QColor(255, 0, 0)}}) {
        movie.renderer().pointerMoved(step.pointerTwips, step.down);
        EXPECT_TRUE(pixelNear(movie.paint(), 50, 50, step.shown))
            << "pointer at " << step.pointerTwips.x() << "," << step.pointerTwips.y() << (step.down ? " down" : "");
    }
}

// A DefineButton (the first kind) over a red square: a DefineButtonCxform
// tints every character of it, in every state.
TEST(ButtonRender, AButtonColourTransformTintsItsCharacters)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> tint;
        QColor shown;
    };
    // `tint` only decides whether the tag is written; its bytes are made in the loop. Red is then
    // multiplied by 0 and blue becomes 0 + 255.
    const Case cases[] = {
        {"without a colour transform", std::nullopt, QColor(255, 0, 0)},
        {"red turned to blue", QByteArray(), QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SwfWriter swf(100, 100, 12.0, 3);
        swf.setBackground(255, 255, 255);
        swf.tag(32, square(1, QColor(255, 0, 0)));
        SwfBitWriter button;
        button.u16(2);
        button.u8(0x0F);  // every state
        button.u16(1);
        button.u16(1);
        button.bytes(matrix(QTransform()));
        button.u8(0);
        button.u8(0);  // no actions
        swf.tag(DefineButton, button.data());
        if (c.tint) {
            SwfBitWriter tint;  // a CXFORM without alpha: mult and add, 9 bits each
            tint.u16(2);
            tint.ubits(1, 1);
            tint.ubits(1, 1);
            tint.ubits(9, 4);
            for (int value : {0, 256, 256, 0, 0, 255})
                tint.sbits(value, 9);
            tint.align();
            swf.tag(DefineButtonCxform, tint.data());
        }
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2, .matrix = QTransform::fromTranslate(600, 600)}));
        swf.showFrame();
        RenderedMovie movie(swf.bytes());
        movie.gotoFrame(0);
        EXPECT_TRUE(pixelNear(movie.paint(), 50, 50, c.shown)) << c.name;
        movie.renderer().pointerMoved({1000, 1000}, true);
        EXPECT_TRUE(pixelNear(movie.paint(), 50, 50, c.shown)) << c.name << ", pressed";
    }
}

}  // namespace
