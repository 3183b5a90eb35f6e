/*
 * Renders movies that show one bitmap and samples pixels to check how its data is decoded and laid
 * out. Most tests encode a small picture, let movieWithBitmap use it as the fill of a square
 * shape, and render frame 0. The scale ties the two together: bitmap column c covers stage pixels
 * from c * scale up to (c + 1) * scale, and samples are taken well inside those blocks. The
 * formats are lossless, colour-mapped, JPEG, PNG and GIF; repeating, turned and undecodable fills
 * are checked too.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QBuffer>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;

// A movie showing bitmap 1 through a 100 x 100 px shape, each bitmap pixel `scale` stage pixels.
QByteArray movieWithBitmap(uint16_t bitmapTag, const QByteArray& bitmapBody, int scale, bool repeating = false)
{
    SwfShapeBuilder shape;
    // The fill matrix maps a bitmap pixel to twips. At scale 25 a 2 x 2 bitmap covers only 50 x 50
    // px of the shape; the rest shows how the fill goes on, by repeating or by extending its edge.
    const int fill = shape.bitmapFill(1, QTransform::fromScale(scale * px, scale * px), repeating, false);
    shape.fill1(fill).rect(0, 0, 100 * px, 100 * px);
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    swf.tag(bitmapTag, bitmapBody);
    // The bitmap has id 1 and the shape id 2, so callers must encode their bitmap with id 1 for
    // the fill to find it.
    swf.tag(shape.tagCode(), shape.body(2, 0, 100 * px, 0, 100 * px));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    return swf.bytes();
}

TEST(BitmapRender, LosslessWithAlphaBlendsOverTheStage)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 128));
    image.setPixelColor(0, 1, QColor(0, 0, 0, 0));
    image.setPixelColor(1, 1, QColor(0, 0, 255, 255));
    const QImage out = renderFrame(movieWithBitmap(DefineBitsLossless2, lossless(1, image, true), 25), 0);
    EXPECT_TRUE(pixelNear(out, 12, 12, QColor(255, 0, 0)));
    // Green at 128 / 255 over white leaves 255 - 128 = 127 of red and blue.
    EXPECT_TRUE(pixelNear(out, 37, 12, QColor(127, 255, 127)));
    EXPECT_TRUE(pixelNear(out, 12, 37, Qt::white));
    EXPECT_TRUE(pixelNear(out, 37, 37, QColor(0, 0, 255)));
    // Beyond the bitmap a clipped fill extends its edge pixels; it does not repeat.
    EXPECT_TRUE(pixelNear(out, 60, 12, QColor(127, 255, 127)));
    EXPECT_TRUE(pixelNear(out, 12, 60, Qt::white));
    // 75 / 25 gives column and row 3, beyond the bitmap, so both fall back to 1, the blue corner.
    EXPECT_TRUE(pixelNear(out, 75, 75, QColor(0, 0, 255)));
}

TEST(BitmapRender, ColourMappedLosslessWithPaddedRows)
{
    // Three pixels a row: each row is padded to four bytes.
    const std::vector<QColor> table{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    // The second row reverses the first to expose a wrong row length. Read without skipping the
    // padding, it would start with the padding byte and end with index 1, green, where red is
    // expected.
    const QByteArray body = losslessColorMapped(1, 3, 2, table, {0, 1, 2, 2, 1, 0});
    const QImage out = renderFrame(movieWithBitmap(DefineBitsLossless, body, 20), 0);
    EXPECT_TRUE(pixelNear(out, 10, 10, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(out, 30, 10, QColor(0, 255, 0)));
    EXPECT_TRUE(pixelNear(out, 50, 10, QColor(0, 0, 255)));
    EXPECT_TRUE(pixelNear(out, 10, 30, QColor(0, 0, 255)));
    EXPECT_TRUE(pixelNear(out, 50, 30, QColor(255, 0, 0)));
}

TEST(BitmapRender, RepeatingFillTilesTheBitmap)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 0, 255));
    const QImage out = renderFrame(movieWithBitmap(DefineBitsLossless, lossless(1, image, false), 10, true), 0);
    EXPECT_TRUE(pixelNear(out, 5, 5, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(out, 15, 5, QColor(0, 0, 255)));
    // Tiles are 20 x 10 px. Stage x 25 is column 2, which wraps to 0, red; x 95 below is column 9,
    // which wraps to 1, blue.
    EXPECT_TRUE(pixelNear(out, 25, 55, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(out, 95, 95, QColor(0, 0, 255)));
}

TEST(BitmapRender, JpegPicture)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QImage out = renderFrame(movieWithBitmap(DefineBitsJPEG2, jpeg2(1, image), 5), 0);
    // JPEG is lossy, so the colour may be off by a few levels. The picture covers 80 x 80 px,
    // which puts this sample inside it and the next one beyond.
    EXPECT_TRUE(pixelNear(out, 40, 40, QColor(40, 120, 200), 10));
    EXPECT_TRUE(pixelNear(out, 90, 90, QColor(40, 120, 200), 10));  // the edge pixels extended
}

TEST(BitmapRender, JpegWithAlphaPlane)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    // Columns 0 to 7 are transparent and the rest opaque. At scale 5 they meet at stage x 40, so
    // the samples at 15 and 65 lie well inside either half.
    std::vector<uint8_t> alpha(16 * 16, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            alpha[static_cast<size_t>(y * 16 + x)] = 0;
    // The last jpeg4 argument sets the deblocking, with 0 for none. The alpha plane must come out
    // the same with it and without it.
    const std::pair<uint16_t, QByteArray> tags[] = {
        {DefineBitsJPEG3, jpeg3(1, image, alpha)},
        {DefineBitsJPEG4, jpeg4(1, image, alpha, 0)},
        {DefineBitsJPEG4, jpeg4(1, image, alpha, 256)},
    };
    for (const auto& [code, body] : tags) {
        const QImage out = renderFrame(movieWithBitmap(code, body, 5), 0);
        EXPECT_TRUE(pixelNear(out, 15, 40, Qt::white, 10)) << "tag " << code;
        EXPECT_TRUE(pixelNear(out, 65, 40, QColor(200, 30, 30), 10)) << "tag " << code;
    }
}

// A picture whose two halves differ a little, meeting where two 8 x 8 blocks
// do: deblocking softens the step at the block edge and leaves the rest.
TEST(BitmapRender, Jpeg4DeblockingSoftensTheStepsBetweenBlocks)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(100, 100, 100));
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixelColor(x, y, QColor(132, 132, 132));
    // Samples near the middle of a column's 5 px block: column 7 is read at x 37 and column 8 at x
    // 42. The picture is grey, so one channel is enough.
    const auto greyAt = [](const QImage& out, int bitmapColumn) { return out.pixelColor(bitmapColumn * 5 + 2, 40).red(); };
    const QImage sharp = renderFrame(movieWithBitmap(DefineBitsJPEG4, jpeg4(1, image, {}, 0), 5), 0);
    const QImage softened = renderFrame(movieWithBitmap(DefineBitsJPEG4, jpeg4(1, image, {}, 256), 5), 0);
    const int sharpStep = greyAt(sharp, 8) - greyAt(sharp, 7);
    const int softStep = greyAt(softened, 8) - greyAt(softened, 7);
    // The encoded step is 132 - 100 = 32; 24 leaves room for JPEG loss while proving that there is
    // an edge to soften.
    EXPECT_GE(sharpStep, 24);
    EXPECT_LE(softStep, sharpStep / 2);
    // The darker side must itself become lighter; a smaller step alone could come from darkening
    // the other side.
    EXPECT_GT(greyAt(softened, 7), greyAt(sharp, 7) + 4);
    EXPECT_NEAR(greyAt(softened, 3), greyAt(sharp, 3), 2);    // inside a block: untouched
    EXPECT_NEAR(greyAt(softened, 12), greyAt(sharp, 12), 2);
}

// A one-pixel GIF whose only colour is (40, 120, 200).
QByteArray gifPixel()
{
    // The length is given because the data holds zero bytes, where a plain C string would end.
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                      "\x28\x78\xC8\x00\x00\x00"
                      "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00\x3B",
                      35);
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(BitmapRender, JpegPngAndGifDataInABitmapTagAreDrawn)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    // All three go into the same tag code, so the format has to be found from the data itself.
    const struct {
        const char* format;
        QByteArray body;
    } cases[] = {
        {"JPEG", jpeg2(1, picture)},
        {"PNG", jpeg2Holding(1, pngOf(picture))},
        {"GIF", jpeg2Holding(1, gifPixel())},
    };
    for (const auto& c : cases) {
        // The GIF covers just 5 x 5 px at this scale, so the sample at 40, 40 reads its extended
        // edge.
        const QImage out = renderFrame(movieWithBitmap(DefineBitsJPEG2, c.body, 5), 0);
        EXPECT_TRUE(pixelNear(out, 40, 40, QColor(40, 120, 200), 10)) << c.format;
    }
}

TEST(BitmapRender, UndecodableBitmapLeavesTheFillEmpty)
{
    QByteArray garbage = jpeg2(1, QImage(4, 4, QImage::Format_RGB32));
    // Twelve bytes are too few for a picture. The shape must then paint nothing and leave the
    // white stage showing.
    garbage.truncate(12);
    const QImage out = renderFrame(movieWithBitmap(DefineBitsJPEG2, garbage, 5), 0);
    EXPECT_TRUE(pixelNear(out, 10, 10, Qt::white));
}

TEST(BitmapRender, ATurnedClippedFillCoversItsShapeWithoutSeams)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(230, 120, 20));
    SwfShapeBuilder shape;
    QTransform turned;
    // Points are scaled first, then turned, then moved. The 4 x 4 bitmap becomes a turned 20 x 20
    // px square, so most of the shape is filled by its extended edges.
    turned.translate(50 * px, 20 * px);
    turned.rotate(30);
    turned.scale(5 * px, 5 * px);
    shape.fill1(shape.bitmapFill(1, turned, false, true)).rect(0, 0, 100 * px, 100 * px);
    SwfWriter swf(100, 100);
    swf.tag(DefineBitsLossless, lossless(1, image, false));
    swf.tag(shape.tagCode(), shape.body(2, 0, 100 * px, 0, 100 * px));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    const QImage out = renderFrame(swf.bytes(), 0);
    // Bitmap and extension share one colour, so a seam, a gap or a soft edge between them counts
    // as a wrong pixel.
    int off = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            off += !pixelNear(out, x, y, QColor(230, 120, 20), 6);
    EXPECT_EQ(off, 0) << "pixels of the shape not in the bitmap's colour";
}

}  // namespace
