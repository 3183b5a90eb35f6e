/*
 * Packs the bodies of SWF tags other than plain shapes: placements, sprites, bitmaps, fonts, text
 * and asset lists. Each function writes its fields through a SwfBitWriter in the order the format
 * demands and returns the bytes without a tag header. Only sprite adds headers, as it nests whole
 * tags. Matrices and colour transforms come back as ready-made byte blocks that other functions
 * insert, and shape builders use matrix for their fills.
 */
#include "tests/support/SwfTagBuilder.h"

#include "tests/support/SwfWriter.h"

#include <QBuffer>

#include <cmath>
#include <zlib.h>

namespace SwfTagBuilder {

namespace {

// Converts to signed 16.16 fixed point: 1.0 is 65536 and 0.07 rounds to 4588. Values must stay
// within about 32768 either way.
int32_t fixed16(double value)
{
    return static_cast<int32_t>(std::lround(value * 65536.0));
}

QByteArray zlibCompress(const QByteArray& data)
{
    // size is first the worst-case capacity; compress replaces it with the length actually used,
    // and the array is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             static_cast<uLong>(data.size()));
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

QByteArray tagBytes(uint16_t code, const QByteArray& body)
{
    SwfBitWriter w;
    // The low six bits set to 0x3F announce a 32-bit length, so bodies of any size use the same
    // header. Code 26 gives 26 * 64 + 63 = 1727.
    w.u16(static_cast<uint16_t>((code << 6) | 0x3F));
    w.u32(static_cast<uint32_t>(body.size()));
    w.bytes(body);
    return w.data();
}

QByteArray jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 95);
    return bytes;
}

}  // namespace

// Scale and rotation are optional and default to 1 and 0 when left out, so the identity needs only
// seven zero bits. A 90 degree turn has m11 = 0, which differs from 1, so its zero scale is
// written.
QByteArray matrix(const QTransform& m)
{
    SwfBitWriter w;
    const bool scales = m.m11() != 1.0 || m.m22() != 1.0;
    w.ubits(scales, 1);
    if (scales) {
        const int32_t sx = fixed16(m.m11()), sy = fixed16(m.m22());
        const unsigned n = SwfBitWriter::signedBitsFor({sx, sy});
        w.ubits(n, 5);
        w.sbits(sx, n);
        w.sbits(sy, n);
    }
    const bool rotates = m.m12() != 0.0 || m.m21() != 0.0;
    w.ubits(rotates, 1);
    if (rotates) {
        const int32_t r0 = fixed16(m.m12()), r1 = fixed16(m.m21());
        const unsigned n = SwfBitWriter::signedBitsFor({r0, r1});
        w.ubits(n, 5);
        w.sbits(r0, n);
        w.sbits(r1, n);
    }
    const int32_t tx = static_cast<int32_t>(std::lround(m.dx())), ty = static_cast<int32_t>(std::lround(m.dy()));
    // A zero offset takes no bits; otherwise x and y share the width of the larger one.
    const unsigned n = (tx == 0 && ty == 0) ? 0 : SwfBitWriter::signedBitsFor({tx, ty});
    w.ubits(n, 5);
    w.sbits(tx, n);
    w.sbits(ty, n);
    return w.data();
}

// Multipliers are in 256ths, so 256 leaves a channel as it is; the additions are plain offsets.
// All eight share one width stored in four bits, at most 15, so values must lie between -16384 and
// 16383. Both presence flags are always set.
QByteArray colorTransform(int rMult, int gMult, int bMult, int aMult, int rAdd, int gAdd, int bAdd, int aAdd)
{
    SwfBitWriter w;
    const unsigned n = SwfBitWriter::signedBitsFor({rMult, gMult, bMult, aMult, rAdd, gAdd, bAdd, aAdd});
    w.ubits(1, 1);
    w.ubits(1, 1);
    w.ubits(n, 4);
    for (int v : {rMult, gMult, bMult, aMult})
        w.sbits(v, n);
    for (int v : {rAdd, gAdd, bAdd, aAdd})
        w.sbits(v, n);
    return w.data();
}

namespace {

// The order is fixed by the format, and each field written here must have its bit set in
// placeFlags. A mismatch would make a reader take one field for another.
void placeFields(SwfBitWriter& w, const Place& p)
{
    if (p.character)
        w.u16(*p.character);
    if (p.matrix)
        w.bytes(matrix(*p.matrix));
    if (p.colorTransform)
        w.bytes(*p.colorTransform);
    if (p.ratio)
        w.u16(*p.ratio);
    if (p.clipDepth)
        w.u16(*p.clipDepth);
}

uint8_t placeFlags(const Place& p)
{
    // Move without a character changes what is at the depth; a character without move places a new
    // one.
    uint8_t flags = p.move ? 0x01 : 0;
    if (p.character)
        flags |= 0x02;
    if (p.matrix)
        flags |= 0x04;
    if (p.colorTransform)
        flags |= 0x08;
    if (p.ratio)
        flags |= 0x10;
    if (p.clipDepth)
        flags |= 0x40;
    return flags;
}

}  // namespace

QByteArray placeObject3(const Place& p)
{
    SwfBitWriter w;
    w.u8(placeFlags(p));
    // The second flag byte covers the fields after the common ones. For cacheAsBitmap the flag
    // tells that a value is present, so a stored false still writes a zero byte.
    w.u8(static_cast<uint8_t>((p.filters ? 0x01 : 0) | (p.blendMode ? 0x02 : 0) | (p.cacheAsBitmap ? 0x04 : 0)
                              | (p.background ? 0x40 : 0)));
    w.u16(p.depth);
    placeFields(w, p);
    if (p.filters)
        w.bytes(*p.filters);
    if (p.blendMode)
        w.u8(*p.blendMode);
    if (p.cacheAsBitmap)
        w.u8(*p.cacheAsBitmap ? 1 : 0);
    if (p.background) {
        w.u8(static_cast<uint8_t>(p.background->red()));
        w.u8(static_cast<uint8_t>(p.background->green()));
        w.u8(static_cast<uint8_t>(p.background->blue()));
        w.u8(static_cast<uint8_t>(p.background->alpha()));
    }
    return w.data();
}

QByteArray placeObject2(const Place& p)
{
    SwfBitWriter w;
    w.u8(placeFlags(p));
    w.u16(p.depth);
    placeFields(w, p);
    return w.data();
}

QByteArray removeObject2(uint16_t depth)
{
    SwfBitWriter w;
    w.u16(depth);
    return w.data();
}

// Every inner vector becomes one frame, and an empty one still gets its ShowFrame, which holds the
// picture for a frame. The count is 16 bits wide.
QByteArray sprite(uint16_t id, const std::vector<std::vector<Tag>>& frames)
{
    SwfBitWriter w;
    w.u16(id);
    w.u16(static_cast<uint16_t>(frames.size()));
    for (const auto& frame : frames) {
        for (const Tag& tag : frame)
            w.bytes(tagBytes(tag.code, tag.body));
        // A short header with code 1 and length 0.
        w.u16(1 << 6);  // ShowFrame
    }
    w.u16(0);  // End
    return w.data();
}

QByteArray lossless(uint16_t id, const QImage& image, bool withAlpha)
{
    // With alpha the colours are stored already multiplied by it, as the format expects. Without
    // it the first byte of each pixel is filled with 0xFF. Four bytes a pixel means rows need no
    // padding.
    const QImage source = image.convertToFormat(withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QByteArray pixels;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            pixels.append(static_cast<char>(withAlpha ? qAlpha(p) : 0xFF));
            pixels.append(static_cast<char>(qRed(p)));
            pixels.append(static_cast<char>(qGreen(p)));
            pixels.append(static_cast<char>(qBlue(p)));
        }
    }
    SwfBitWriter w;
    w.u16(id);
    w.u8(5);
    w.u16(static_cast<uint16_t>(source.width()));
    w.u16(static_cast<uint16_t>(source.height()));
    w.bytes(zlibCompress(pixels));
    return w.data();
}

// The colour table and pixel indices are compressed as one block. The table must hold 1 to 256
// colours, because its size is stored less one in a byte, and indices needs width * height
// entries.
QByteArray losslessColorMapped(uint16_t id, int width, int height, const std::vector<QColor>& table,
                               const std::vector<uint8_t>& indices)
{
    QByteArray raw;
    for (const QColor& c : table)
        raw.append(static_cast<char>(c.red())).append(static_cast<char>(c.green())).append(static_cast<char>(c.blue()));
    // Rows are padded to a multiple of four bytes: a width of 5 takes 8, with zeros in the last
    // three.
    const int rowBytes = (width + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x)
            raw.append(static_cast<char>(x < width ? indices[static_cast<size_t>(y * width + x)] : 0));
    }
    SwfBitWriter w;
    w.u16(id);
    w.u8(3);
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    w.u8(static_cast<uint8_t>(table.size() - 1));
    w.bytes(zlibCompress(raw));
    return w.data();
}

QByteArray losslessFilled(uint16_t id, int width, int height, const QColor& colour)
{
    QByteArray raw;
    raw.append(static_cast<char>(colour.red())).append(static_cast<char>(colour.green())).append(static_cast<char>(colour.blue()));
    // Every pixel is index 0, the only table entry. The widening cast comes before the
    // multiplication, so the area of a very large bitmap is not computed in int.
    raw.append(QByteArray(static_cast<qsizetype>((width + 3) & ~3) * height, '\0'));
    SwfBitWriter w;
    w.u16(id);
    w.u8(3);
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    w.u8(0);
    w.bytes(zlibCompress(raw));
    return w.data();
}

QByteArray jpeg2(uint16_t id, const QImage& image)
{
    return jpeg2Holding(id, jpegBytes(image));
}

// Takes the encoded bytes as they are, so a caller can supply data that jpegBytes would not
// produce.
QByteArray jpeg2Holding(uint16_t id, const QByteArray& encoded)
{
    SwfBitWriter w;
    w.u16(id);
    w.bytes(encoded);
    return w.data();
}

QByteArray jpeg3(uint16_t id, const QImage& image, const std::vector<uint8_t>& alpha)
{
    const QByteArray jpeg = jpegBytes(image);
    SwfBitWriter w;
    w.u16(id);
    // The length tells a reader where the JPEG ends and the compressed alpha begins.
    w.u32(static_cast<uint32_t>(jpeg.size()));
    w.bytes(jpeg);
    w.bytes(zlibCompress(QByteArray(reinterpret_cast<const char*>(alpha.data()), static_cast<qsizetype>(alpha.size()))));
    return w.data();
}

QByteArray jpeg4(uint16_t id, const QImage& image, const std::vector<uint8_t>& alpha, uint16_t deblocking)
{
    const QByteArray jpeg = jpegBytes(image);
    SwfBitWriter w;
    w.u16(id);
    // Counts the JPEG bytes only, not the deblocking value that comes between.
    w.u32(static_cast<uint32_t>(jpeg.size()));
    w.u16(deblocking);
    w.bytes(jpeg);
    // With no alpha given, the tag ends after the JPEG.
    if (!alpha.empty())
        w.bytes(zlibCompress(QByteArray(reinterpret_cast<const char*>(alpha.data()), static_cast<qsizetype>(alpha.size()))));
    return w.data();
}

QByteArray scalingGrid(uint16_t id, int xMin, int xMax, int yMin, int yMax)
{
    SwfBitWriter w;
    w.u16(id);
    w.rect(xMin, xMax, yMin, yMax);
    return w.data();
}

namespace {

void writeAssets(SwfBitWriter& w, const std::vector<std::pair<uint16_t, QString>>& assets)
{
    w.u16(static_cast<uint16_t>(assets.size()));
    for (const auto& [id, name] : assets) {
        w.u16(id);
        // Names end with a zero byte, so a name must not contain one.
        w.bytes(name.toUtf8() + '\0');
    }
}

}  // namespace

QByteArray exportAssets(const std::vector<std::pair<uint16_t, QString>>& assets)
{
    SwfBitWriter w;
    writeAssets(w, assets);
    return w.data();
}

QByteArray importAssets(const QString& url, const std::vector<std::pair<uint16_t, QString>>& assets, int version)
{
    SwfBitWriter w;
    w.bytes(url.toUtf8() + '\0');
    // Version 2 has two extra bytes between the URL and the list.
    if (version == 2) {
        w.u8(1);
        w.u8(0);
    }
    writeAssets(w, assets);
    return w.data();
}

QByteArray font2(uint16_t id, const QString& name, const std::vector<Glyph>& glyphs, int ascent, int descent)
{
    const QByteArray nameBytes = name.toUtf8();
    SwfBitWriter w;
    w.u16(id);
    w.u8(0x80 | 0x08 | 0x04);  // layout, wide offsets, wide codes
    w.u8(0);
    w.u8(static_cast<uint8_t>(nameBytes.size()));
    w.bytes(nameBytes);
    w.u16(static_cast<uint16_t>(glyphs.size()));
    // Offsets count from the start of the offset table, which has one entry per glyph plus one for
    // the code table. Four glyphs make 5 * 4 = 20, so the first shape starts there and each later
    // one follows by the size of those before it.
    uint32_t offset = static_cast<uint32_t>(glyphs.size() + 1) * 4;
    for (const Glyph& g : glyphs) {
        w.u32(offset);
        offset += static_cast<uint32_t>(g.shape.size());
    }
    w.u32(offset);  // code table
    for (const Glyph& g : glyphs)
        w.bytes(g.shape);
    // Codes, advances and bounds are parallel lists in glyph order, so text can refer to a glyph
    // by its position.
    for (const Glyph& g : glyphs)
        w.u16(g.code);
    w.u16(static_cast<uint16_t>(ascent));
    w.u16(static_cast<uint16_t>(descent));
    w.u16(0);
    for (const Glyph& g : glyphs)
        w.u16(static_cast<uint16_t>(g.advance));
    // One empty rectangle per glyph keeps the layout complete.
    for (size_t i = 0; i < glyphs.size(); ++i)
        w.rect(0, 0, 0, 0);
    w.u16(0);  // no kerning
    return w.data();
}

// Each run sets font, colour, position and height afresh, so runs don't depend on one another.
// Glyphs are indices into the font, not character codes, and a run holds at most 255.
QByteArray text(uint16_t id, int xMin, int xMax, int yMin, int yMax, const std::vector<TextRun>& runs)
{
    SwfBitWriter w;
    w.u16(id);
    w.rect(xMin, xMax, yMin, yMax);
    w.bytes(matrix(QTransform()));
    const unsigned glyphBits = 8, advanceBits = 16;
    w.u8(glyphBits);
    w.u8(advanceBits);
    for (const TextRun& run : runs) {
        w.u8(0x80 | 0x08 | 0x04 | 0x02 | 0x01);
        w.u16(run.font);
        w.u8(static_cast<uint8_t>(run.color.red()));
        w.u8(static_cast<uint8_t>(run.color.green()));
        w.u8(static_cast<uint8_t>(run.color.blue()));
        w.u16(static_cast<uint16_t>(run.x));
        w.u16(static_cast<uint16_t>(run.y));
        w.u16(static_cast<uint16_t>(run.height));
        w.u8(static_cast<uint8_t>(run.glyphs.size()));
        for (const auto& [glyph, advance] : run.glyphs) {
            w.ubits(static_cast<uint32_t>(glyph), glyphBits);
            // Sixteen signed bits limit an advance to between -32768 and 32767.
            w.sbits(advance, advanceBits);
        }
        // Runs start on a byte boundary. At 8 + 16 bits an entry they already do, but other widths
        // would need this.
        w.align();
    }
    // A zero byte in place of a run's flags ends the text.
    w.u8(0);
    return w.data();
}

}  // namespace SwfTagBuilder
