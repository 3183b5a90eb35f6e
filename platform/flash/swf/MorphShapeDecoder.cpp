/*
 * Decodes a morph shape tag into a character with paired start and end styles and two separate
 * edge lists. decodeMorphShape() reads bounds, offset, fills, lines and start edges in file order,
 * then jumps to the end edges. readMorphFill() and readMorphLine() fill a start and an end style
 * from one record, so both style lists keep the same length and order. The reader remembers an
 * overrun, which is checked between steps and makes the result null.
 */
#include "platform/flash/swf/MorphShapeDecoder.h"

#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

enum : uint16_t { TAG_DEFINE_MORPH_SHAPE2 = 84 };

void readMorphFill(SwfBitReader& reader, const BitmapLookup& bitmaps, FillStyle& start, FillStyle& end)
{
    const uint8_t type = reader.u8();
    switch (type) {
    case 0x00:
        start.color = readRgba(reader);
        end.color = readRgba(reader);
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        const auto kind = type == 0x10   ? FillStyle::Kind::LinearGradient
                          : type == 0x12 ? FillStyle::Kind::RadialGradient
                                         : FillStyle::Kind::FocalGradient;
        start.kind = end.kind = kind;
        start.matrix = readMatrix(reader);
        end.matrix = readMatrix(reader);
        // One byte holds spread mode, interpolation mode and stop count: 0x42 is spread 1,
        // interpolation 0 and 2 stops.
        const uint8_t header = reader.u8();
        start.spreadMode = end.spreadMode = (header >> 6) & 3;
        start.interpolationMode = end.interpolationMode = (header >> 4) & 3;
        const int count = header & 0x0F;
        for (int i = 0; i < count; ++i) {
            // Start and end stops alternate in the record, which gives both gradients equally
            // many.
            const double startRatio = reader.u8() / 255.0;
            const QColor startColor = readRgba(reader);
            const double endRatio = reader.u8() / 255.0;
            const QColor endColor = readRgba(reader);
            start.stops.append({startRatio, startColor});
            end.stops.append({endRatio, endColor});
        }
        if (type == 0x13) {
            start.focalPoint = reader.fixed8();
            end.focalPoint = reader.fixed8();
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: {
        const uint16_t bitmapId = reader.u16();
        const QTransform startMatrix = readMatrix(reader);
        const QTransform endMatrix = readMatrix(reader);
        start = bitmapFillStyle(type, bitmapId, startMatrix, bitmaps);
        end = bitmapFillStyle(type, bitmapId, endMatrix, bitmaps);
        break;
    }
    default:
        // An unknown fill has an unknown size, so nothing after it can be read. Skipping one byte
        // more than remains forces an overrun, which ends the loops in decodeMorphShape() and
        // makes it return null.
        reader.skip(reader.remaining() + 1);
        break;
    }
}

void readMorphLine(SwfBitReader& reader, bool version2, const BitmapLookup& bitmaps, LineStyle& start, LineStyle& end)
{
    start.width = reader.u16();
    end.width = reader.u16();
    if (!version2) {
        start.color = readRgba(reader);
        end.color = readRgba(reader);
        return;
    }
    // The bit fields from here to endCap add up to 16, the five unused ones included, so what
    // follows starts on a whole byte again.
    const unsigned cap = reader.ubits(2);
    const unsigned join = reader.ubits(2);
    start.cap = end.cap = capOf(cap);
    start.join = end.join = joinOf(join);
    start.hasFill = end.hasFill = reader.flag();
    // The record stores "do not scale" bits, hence the negation here and below.
    start.scalesHorizontally = end.scalesHorizontally = !reader.flag();
    start.scalesVertically = end.scalesVertically = !reader.flag();
    start.pixelHinting = end.pixelHinting = reader.flag();
    reader.ubits(5);
    start.noClose = end.noClose = reader.flag();
    start.endCap = end.endCap = capOf(reader.ubits(2));
    // The limit is present for this join value alone; reading it otherwise would take two bytes of
    // the fill or colour.
    if (join == 2)
        start.miterLimit = end.miterLimit = reader.fixed8();
    if (start.hasFill) {
        readMorphFill(reader, bitmaps, start.fill, end.fill);
        start.color = start.fill.color;
        end.color = end.fill.color;
    } else {
        start.color = readRgba(reader);
        end.color = readRgba(reader);
    }
}

}  // namespace

std::unique_ptr<MorphShapeCharacter> decodeMorphShape(const SwfTag& tag, const BitmapLookup& bitmaps)
{
    const bool version2 = tag.code == TAG_DEFINE_MORPH_SHAPE2;
    SwfBitReader reader(tag.body);
    auto morph = std::make_unique<MorphShapeCharacter>(reader.u16());
    readRect(reader);
    readRect(reader);
    if (version2) {
        readRect(reader);
        readRect(reader);
        reader.u8();
    }
    const uint32_t offset = reader.u32();
    // The offset counts from the end of its own field, so the position is taken right after
    // reading it: a field ending at byte 30 with an offset of 100 puts the end edges at 130.
    const size_t endEdgesAt = reader.position() + offset;

    unsigned fillCount = reader.u8();
    // 0xFF is an escape: the real count follows in 16 bits.
    if (fillCount == 0xFF)
        fillCount = reader.u16();
    // Without the overrun test a damaged count could add up to 65535 useless styles before the
    // failure is noticed.
    for (unsigned i = 0; i < fillCount && !reader.overrun(); ++i) {
        FillStyle start, end;
        readMorphFill(reader, bitmaps, start, end);
        morph->startStyles.fills.push_back(start);
        morph->endStyles.fills.push_back(end);
    }
    unsigned lineCount = reader.u8();
    if (lineCount == 0xFF)
        lineCount = reader.u16();
    for (unsigned i = 0; i < lineCount && !reader.overrun(); ++i) {
        LineStyle start, end;
        readMorphLine(reader, version2, bitmaps, start, end);
        morph->startStyles.lines.push_back(start);
        morph->endStyles.lines.push_back(end);
    }
    reader.align();
    unsigned fillBits = reader.ubits(4);
    unsigned lineBits = reader.ubits(4);
    if (reader.overrun() || !readShapeEdges(reader, fillBits, lineBits, {}, morph->startEdges))
        return nullptr;

    reader.seek(endEdgesAt);
    // The end edges carry their own bit counts, which may differ from those of the start edges.
    fillBits = reader.ubits(4);
    lineBits = reader.ubits(4);
    if (reader.overrun() || !readShapeEdges(reader, fillBits, lineBits, {}, morph->endEdges))
        return nullptr;
    return morph;
}

}  // namespace flash
