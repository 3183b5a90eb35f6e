#include "platform/flash/swf/MorphShapeDecoder.h"

#include "platform/flash/swf/SwfRecords.h"

#include <algorithm>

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
        const uint8_t header = reader.u8();
        start.spreadMode = end.spreadMode = (header >> 6) & 3;
        start.interpolationMode = end.interpolationMode = (header >> 4) & 3;
        const int count = header & 0x0F;
        for (int i = 0; i < count; ++i) {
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
    const unsigned cap = reader.ubits(2);
    const unsigned join = reader.ubits(2);
    start.cap = end.cap = capOf(cap);
    start.join = end.join = joinOf(join);
    start.hasFill = end.hasFill = reader.flag();
    start.scalesHorizontally = end.scalesHorizontally = !reader.flag();
    start.scalesVertically = end.scalesVertically = !reader.flag();
    reader.ubits(1 + 5 + 1 + 2);  // pixel hinting, reserved, no close, end cap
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

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

QColor lerp(const QColor& a, const QColor& b, double t)
{
    return QColor(qRound(lerp(a.red(), b.red(), t)), qRound(lerp(a.green(), b.green(), t)),
                  qRound(lerp(a.blue(), b.blue(), t)), qRound(lerp(a.alpha(), b.alpha(), t)));
}

QTransform lerp(const QTransform& a, const QTransform& b, double t)
{
    return QTransform(lerp(a.m11(), b.m11(), t), lerp(a.m12(), b.m12(), t), lerp(a.m21(), b.m21(), t),
                      lerp(a.m22(), b.m22(), t), lerp(a.dx(), b.dx(), t), lerp(a.dy(), b.dy(), t));
}

FillStyle lerp(const FillStyle& a, const FillStyle& b, double t)
{
    FillStyle out = a;
    out.color = lerp(a.color, b.color, t);
    out.matrix = lerp(a.matrix, b.matrix, t);
    out.focalPoint = lerp(a.focalPoint, b.focalPoint, t);
    const qsizetype stops = std::min(a.stops.size(), b.stops.size());
    out.stops.clear();
    for (qsizetype i = 0; i < stops; ++i)
        out.stops.append({lerp(a.stops[i].first, b.stops[i].first, t), lerp(a.stops[i].second, b.stops[i].second, t)});
    return out;
}

}  // namespace

StyleGroup interpolateStyles(const StyleGroup& start, const StyleGroup& end, double t)
{
    StyleGroup out;
    for (size_t i = 0; i < start.fills.size() && i < end.fills.size(); ++i)
        out.fills.push_back(lerp(start.fills[i], end.fills[i], t));
    for (size_t i = 0; i < start.lines.size() && i < end.lines.size(); ++i) {
        LineStyle line = start.lines[i];
        line.width = lerp(start.lines[i].width, end.lines[i].width, t);
        line.color = lerp(start.lines[i].color, end.lines[i].color, t);
        line.fill = lerp(start.lines[i].fill, end.lines[i].fill, t);
        out.lines.push_back(line);
    }
    return out;
}

std::vector<ShapeEdge> interpolateEdges(const std::vector<ShapeEdge>& start, const std::vector<ShapeEdge>& end,
                                        double t)
{
    std::vector<ShapeEdge> out;
    const size_t count = std::min(start.size(), end.size());
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        ShapeEdge edge = start[i];
        edge.from = lerp(start[i].from, end[i].from, t);
        edge.to = lerp(start[i].to, end[i].to, t);
        edge.control = lerp(start[i].control, end[i].control, t);
        edge.curved = start[i].curved || end[i].curved;
        out.push_back(edge);
    }
    return out;
}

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
    const size_t endEdgesAt = reader.position() + offset;

    unsigned fillCount = reader.u8();
    if (fillCount == 0xFF)
        fillCount = reader.u16();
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
    fillBits = reader.ubits(4);
    lineBits = reader.ubits(4);
    if (reader.overrun() || !readShapeEdges(reader, fillBits, lineBits, {}, morph->endEdges))
        return nullptr;
    return morph;
}

}  // namespace flash
