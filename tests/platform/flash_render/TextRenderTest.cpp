#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QFontDatabase>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;

// A font of two glyphs in 1024 units per em: 'I' a bar, 'O' a box with a hole.
QByteArray testFont(uint16_t id)
{
    SwfShapeBuilder bar(1);
    bar.fill1(1).rect(100, -800, 300, 800);
    SwfShapeBuilder box(1);
    box.fill1(1).rect(100, -800, 800, 800);
    box.fill1(0).fill0(1).rect(300, -600, 400, 400);
    return font2(id, QStringLiteral("Test"),
                 {{'I', bar.shapeRecords(1), 512}, {'O', box.shapeRecords(1), 1024}}, 900, 200);
}

TEST(TextRender, StaticTextInAnEmbeddedFont)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(DefineFont2, testFont(1));
    // Height 1024 twips: one glyph unit is one twip. Baseline at y = 60 px.
    swf.tag(DefineText, text(2, 0, 2000, 0, 2000,
                             {{1, QColor(0, 0, 200), 1024, 10 * px, 60 * px, {{1, 1024}, {0, 512}}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    // 'O' spans x 10+5..10+45 px, y 20..60 px, with a hole 25..45 / 30..50.
    EXPECT_TRUE(pixelNear(image, 18, 40, QColor(0, 0, 200)));
    EXPECT_TRUE(pixelNear(image, 35, 40, Qt::white));  // the hole
    // 'I' follows after the advance of 1024 twips: x 61+5..61+20 px.
    EXPECT_TRUE(pixelNear(image, 72, 40, QColor(0, 0, 200)));
    EXPECT_TRUE(pixelNear(image, 90, 40, Qt::white));
}

QByteArray editText(uint16_t id, uint16_t fontId, bool useOutlines, const QByteArray& initial)
{
    SwfBitWriter w;
    w.u16(id);
    w.rect(0, 100 * px, 0, 100 * px);
    w.u8(0x80 | 0x04 | 0x01);          // has text, colour, font
    w.u8(useOutlines ? 0x01 : 0x00);   // use outlines
    w.u16(fontId);
    w.u16(40 * px);                    // font height
    w.u8(0); w.u8(0); w.u8(0); w.u8(255);
    w.bytes(QByteArray("", 1));        // variable name
    w.bytes(initial + QByteArray("", 1));
    return w.data();
}

TEST(TextRender, EditTextInAnEmbeddedFont)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(DefineFont2, testFont(1));
    swf.tag(DefineEditText, editText(2, 1, true, "OI"));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    // Scale 800/1024; the 2 px gutter; baseline at 2 + 900 * 40 / 1024 px = 37 px.
    // 'O' covers x 2+3.9 .. 2+35 px and y 37-31 .. 37 px.
    EXPECT_TRUE(pixelNear(image, 8, 20, QColor(0, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 20, 20, Qt::white));  // the hole
    EXPECT_TRUE(pixelNear(image, 50, 20, QColor(0, 0, 0)));  // "I" after an advance of 40 px
    EXPECT_TRUE(pixelNear(image, 20, 60, Qt::white));
}

TEST(TextRender, DeviceFontTextIsDrawnWithASystemFont)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no system fonts";
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    SwfBitWriter font;
    font.u16(1);
    font.u8(0);
    font.u8(0);
    font.u8(5);
    font.bytes("_sans");
    font.u16(0);  // no glyphs: a device font
    swf.tag(DefineFont2, font.data());
    swf.tag(DefineEditText, editText(2, 1, false, "MMMM"));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    const QImage image = renderFrame(swf.bytes(), 0);
    int dark = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
    for (int x = 0; x < 100; ++x)
        EXPECT_TRUE(pixelNear(image, x, 90, Qt::white)) << "text below its line at x " << x;
}

}  // namespace
