/*
 * Turns the body of a shape tag into style groups and painter paths. decodeShape reads the id, the
 * bounds and the first style arrays, then hands its bit reader to readShapeEdges, which walks the
 * records and calls back when new style arrays turn up among them. The collected edges and the
 * number of groups go to buildShapePaths. One reader is shared by these steps, so fields have to
 * be read in stream order, and damage shows up as the reader's overrun state, tested at a few
 * points instead of after each read.
 */
#include "platform/flash/swf/ShapeDecoder.h"

#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

enum : uint16_t { TAG_DEFINE_SHAPE = 2, TAG_DEFINE_SHAPE2 = 22, TAG_DEFINE_SHAPE3 = 32, TAG_DEFINE_SHAPE4 = 83 };

// As many as ShapeEdge::group can number; a shape with more is damaged.
constexpr size_t kMaxStyleGroups = 65536;

// 0 stands for a tag that is no shape, which decodeShape answers with null before reading
// anything.
int shapeVersionOf(uint16_t code)
{
    switch (code) {
    case TAG_DEFINE_SHAPE: return 1;
    case TAG_DEFINE_SHAPE2: return 2;
    case TAG_DEFINE_SHAPE3: return 3;
    case TAG_DEFINE_SHAPE4: return 4;
    default: return 0;
    }
}

QColor readColor(SwfBitReader& reader, int shapeVersion)
{
    // Colours gain an alpha byte from version 3 on, so a wrong version would put the following
    // reads out of step.
    return shapeVersion >= 3 ? readRgba(reader) : readRgb(reader);
}

void readGradient(SwfBitReader& reader, int shapeVersion, FillStyle& style)
{
    reader.align();
    style.spreadMode = static_cast<int>(reader.ubits(2));
    style.interpolationMode = static_cast<int>(reader.ubits(2));
    const unsigned count = reader.ubits(4);
    for (unsigned i = 0; i < count; ++i) {
        // Stops are kept as positions from 0 to 1: a stored 51 becomes 0.2.
        const double ratio = reader.u8() / 255.0;
        style.stops.append({ratio, readColor(reader, shapeVersion)});
    }
}

LineStyle readLineStyle(SwfBitReader& reader, int shapeVersion, const BitmapLookup& bitmaps)
{
    LineStyle style;
    style.width = reader.u16();
    // Before version 4 a line style is only a width and a colour; caps, joins and scaling keep the
    // LineStyle defaults.
    if (shapeVersion < 4) {
        style.color = readColor(reader, shapeVersion);
        return style;
    }
    style.cap = capOf(reader.ubits(2));
    const unsigned join = reader.ubits(2);
    style.join = joinOf(join);
    style.hasFill = reader.flag();
    // A set bit forbids scaling, hence the inversion.
    style.scalesHorizontally = !reader.flag();
    style.scalesVertically = !reader.flag();
    style.pixelHinting = reader.flag();
    // The fields above fill one byte. These five unused bits, noClose and the end cap fill the
    // second, so what follows starts on a byte boundary.
    reader.ubits(5);
    style.noClose = reader.flag();
    style.endCap = capOf(reader.ubits(2));
    if (join == 2)
        style.miterLimit = reader.fixed8();
    if (style.hasFill) {
        style.fill = readFillStyle(reader, shapeVersion, bitmaps);
        // A gradient or bitmap stroke has no single colour, so black stands in here while
        // style.fill holds the real paint.
        style.color = style.fill.kind == FillStyle::Kind::Solid ? style.fill.color : QColor(Qt::black);
    } else {
        style.color = readRgba(reader);
    }
    return style;
}

}  // namespace

Qt::PenCapStyle capOf(unsigned cap)
{
    switch (cap) {
    case 1: return Qt::FlatCap;
    case 2: return Qt::SquareCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle joinOf(unsigned join)
{
    switch (join) {
    case 1: return Qt::BevelJoin;
    case 2: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

FillStyle bitmapFillStyle(uint8_t type, uint16_t bitmapId, const QTransform& matrix, const BitmapLookup& bitmaps)
{
    FillStyle style;
    style.kind = FillStyle::Kind::Bitmap;
    style.matrix = matrix;
    // Id 0xFFFF or an empty lookup gives a null bitmap without a call.
    style.bitmap = bitmapId != 0xFFFF && bitmaps ? bitmaps(bitmapId) : nullptr;
    // 0x40 is repeated and smoothed, 0x41 only smoothed, 0x42 only repeated, 0x43 neither.
    style.repeating = type == 0x40 || type == 0x42;
    style.smoothed = type == 0x40 || type == 0x41;
    return style;
}

FillStyle readFillStyle(SwfBitReader& reader, int shapeVersion, const BitmapLookup& bitmaps)
{
    FillStyle style;
    const uint8_t type = reader.u8();
    switch (type) {
    case 0x00:
        style.color = readColor(reader, shapeVersion);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        style.kind = type == 0x10   ? FillStyle::Kind::LinearGradient
                     : type == 0x12 ? FillStyle::Kind::RadialGradient
                                    : FillStyle::Kind::FocalGradient;
        style.matrix = readMatrix(reader);
        readGradient(reader, shapeVersion, style);
        if (type == 0x13)
            style.focalPoint = reader.fixed8();
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: {
        // The id and matrix are read in separate statements because C++ does not fix the order in
        // which call arguments are evaluated.
        const uint16_t bitmapId = reader.u16();
        const QTransform matrix = readMatrix(reader);
        style = bitmapFillStyle(type, bitmapId, matrix, bitmaps);
        break;
    }
    // Skipping one more than remains pushes the reader past its end, the state that the loops in
    // readStyleArrays test for.
    default:
        // An unknown fill type leaves the rest of the array unreadable.
        reader.skip(reader.remaining() + 1);
        break;
    }
    return style;
}

StyleGroup readStyleArrays(SwfBitReader& reader, int shapeVersion, const BitmapLookup& bitmaps)
{
    StyleGroup group;
    unsigned fillCount = reader.u8();
    // In version 1 a count of 255 is meant literally; later versions use it to announce a 16-bit
    // count.
    if (fillCount == 0xFF && shapeVersion >= 2)
        fillCount = reader.u16();
    // The overrun test keeps a damaged count, up to 65535, from filling the list with styles read
    // past the end.
    for (unsigned i = 0; i < fillCount && !reader.overrun(); ++i)
        group.fills.push_back(readFillStyle(reader, shapeVersion, bitmaps));
    unsigned lineCount = reader.u8();
    if (lineCount == 0xFF)
        lineCount = reader.u16();
    for (unsigned i = 0; i < lineCount && !reader.overrun(); ++i)
        group.lines.push_back(readLineStyle(reader, shapeVersion, bitmaps));
    return group;
}

bool readShapeEdges(SwfBitReader& reader, unsigned fillBits, unsigned lineBits, const NewStylesReader& readNewStyles,
                    std::vector<ShapeEdge>& edges)
{
    QPointF pen;
    // Holds the current style indices and group; each edge starts as a copy of it.
    ShapeEdge state;
    while (true) {
        if (reader.overrun())
            return false;
        const bool isEdge = reader.flag();
        if (!isEdge) {
            const unsigned flags = reader.ubits(5);
            if (flags == 0)
                return true;  // end of shape (reading zeros past a missing end record lands here too)
            if (flags & 0x01) {
                // A move is measured from the shape's origin, unlike the edge deltas below, which
                // start at the pen.
                const unsigned bits = reader.ubits(5);
                const double x = reader.sbits(bits);
                const double y = reader.sbits(bits);
                pen = QPointF(x, y);
            }
            if (flags & 0x02)
                state.fill0 = static_cast<uint16_t>(reader.ubits(fillBits));
            if (flags & 0x04)
                state.fill1 = static_cast<uint16_t>(reader.ubits(fillBits));
            if (flags & 0x08)
                state.line = static_cast<uint16_t>(reader.ubits(lineBits));
            // This has to come last: the indices above still use the old widths, which the
            // callback overwrites. Indices set in this same record count within the new group,
            // because state.group moves on before the next edge is copied.
            if (flags & 0x10) {
                if (!readNewStyles || !readNewStyles(reader, fillBits, lineBits))
                    return false;
                ++state.group;
            }
            continue;
        }
        const bool straight = reader.flag();
        // The stored width is two less than the real one, so 0 means 2-bit deltas and 15 means
        // 17-bit ones.
        const unsigned bits = reader.ubits(4) + 2;
        ShapeEdge edge = state;
        edge.from = pen;
        if (straight) {
            double dx = 0.0, dy = 0.0;
            // The first flag says that both deltas are stored. Otherwise a second flag picks a
            // vertical or horizontal line, and the other delta stays 0.
            if (reader.flag()) {
                dx = reader.sbits(bits);
                dy = reader.sbits(bits);
            } else if (reader.flag()) {
                dy = reader.sbits(bits);
            } else {
                dx = reader.sbits(bits);
            }
            edge.to = pen + QPointF(dx, dy);
            edge.control = (edge.from + edge.to) / 2.0;
        } else {
            const double cx = reader.sbits(bits);
            const double cy = reader.sbits(bits);
            const double ax = reader.sbits(bits);
            const double ay = reader.sbits(bits);
            // The end point is relative to the control point, not the pen: from (0,0), deltas
            // (10,0) and (10,10) give control (10,0) and end (20,10).
            edge.control = pen + QPointF(cx, cy);
            edge.to = edge.control + QPointF(ax, ay);
            edge.curved = true;
        }
        // Tested before storing, so an edge cut off by the end of the data is not kept.
        if (reader.overrun())
            return false;
        pen = edge.to;
        edges.push_back(edge);
    }
}

std::unique_ptr<ShapeCharacter> decodeShape(const SwfTag& tag, const BitmapLookup& bitmaps)
{
    const int version = shapeVersionOf(tag.code);
    if (version == 0)
        return nullptr;
    SwfBitReader reader(tag.body);
    auto shape = std::make_unique<ShapeCharacter>(reader.u16());
    shape->bounds = readRect(reader);
    Qt::FillRule fillRule = Qt::OddEvenFill;
    // Version 4 puts a second rectangle and a flag byte before the styles; both must be consumed
    // even though only the fill rule bit is used.
    if (version == 4) {
        readRect(reader);  // edge bounds
        if (reader.u8() & 0x04)
            fillRule = Qt::WindingFill;
    }
    shape->styles.push_back(readStyleArrays(reader, version, bitmaps));
    reader.align();
    unsigned fillBits = reader.ubits(4);
    unsigned lineBits = reader.ubits(4);
    if (reader.overrun())
        return nullptr;
    auto readNewStyles = [&](SwfBitReader& r, unsigned& newFillBits, unsigned& newLineBits) {
        // Version 1 has no such records. The list already holds the first group, so the limit of
        // 65536 makes 65535 the highest group number, which still fits ShapeEdge::group.
        if (version < 2 || shape->styles.size() == kMaxStyleGroups)
            return false;
        // One group is added per call, in step with the group counter in readShapeEdges, so an
        // edge's group is an index into shape->styles.
        shape->styles.push_back(readStyleArrays(r, version, bitmaps));
        r.align();
        newFillBits = r.ubits(4);
        newLineBits = r.ubits(4);
        return !r.overrun();
    };
    std::vector<ShapeEdge> edges;
    if (!readShapeEdges(reader, fillBits, lineBits, readNewStyles, edges))
        return nullptr;
    shape->paths = buildShapePaths(edges, shape->styles.size(), fillRule);
    return shape;
}

}  // namespace flash
