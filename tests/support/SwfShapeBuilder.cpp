/*
 * Collects styles and pen movements and encodes them as SWF shape data. Style adders serialise at
 * once into byte arrays and return an index, while drawing calls queue records that are encoded
 * only when shapeRecords runs, because the bit width of an index depends on the final style count.
 * body puts id, bounds, styles and records together for a plain shape, and morphBody joins the
 * records of two builders. The pen position is kept so that callers can use absolute coordinates
 * although edges are stored as deltas.
 */
#include "tests/support/SwfShapeBuilder.h"

#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

namespace {

// Bits needed for the indices 0 to count, where 0 means no style: count 0 gives 0 bits, 1 gives 1,
// 3 gives 2 and 4 gives 3.
unsigned bitsForCount(int count)
{
    unsigned bits = 0;
    while ((1 << bits) <= count)
        ++bits;
    return bits;
}

void writeColor(SwfBitWriter& w, const QColor& c, bool alpha)
{
    w.u8(static_cast<uint8_t>(c.red()));
    w.u8(static_cast<uint8_t>(c.green()));
    w.u8(static_cast<uint8_t>(c.blue()));
    if (alpha)
        w.u8(static_cast<uint8_t>(c.alpha()));
}

}  // namespace

// Colours carry alpha from shape version 3 on; below that it is dropped. The first fill added gets
// index 1.
int SwfShapeBuilder::solidFill(const QColor& color)
{
    SwfBitWriter w;
    w.u8(0x00);
    writeColor(w, color, m_version >= 3);
    m_fills.append(w.data());
    return ++m_fillCount;
}

int SwfShapeBuilder::gradientFill(GradientKind kind, const QTransform& matrix, const QGradientStops& stops,
                                  int spreadMode, double focalPoint, int interpolationMode)
{
    SwfBitWriter w;
    w.u8(kind);
    w.bytes(SwfTagBuilder::matrix(matrix));
    // Spread, interpolation and stop count share one byte, so at most 15 stops fit.
    w.ubits(static_cast<uint32_t>(spreadMode), 2);
    w.ubits(static_cast<uint32_t>(interpolationMode), 2);
    w.ubits(static_cast<uint32_t>(stops.size()), 4);
    for (const auto& stop : stops) {
        // Stop positions map 0..1 to 0..255, so 0.5 becomes 128.
        w.u8(static_cast<uint8_t>(qRound(stop.first * 255)));
        writeColor(w, stop.second, m_version >= 3);
    }
    // Only the focal kind has this field, a signed 8.8 number: 0.5 is 128 and -0.5 is 0xFF80.
    // Writing it for other kinds would shift all that follows.
    if (kind == Focal)
        w.u16(static_cast<uint16_t>(static_cast<int16_t>(qRound(focalPoint * 256))));
    m_fills.append(w.data());
    return ++m_fillCount;
}

int SwfShapeBuilder::bitmapFill(uint16_t bitmapId, const QTransform& matrix, bool repeating, bool smoothed)
{
    SwfBitWriter w;
    // Bit 0 means clipped and bit 1 not smoothed, so a clipped, smoothed fill is 0x41 and a
    // repeating, unsmoothed one 0x42.
    w.u8(static_cast<uint8_t>(0x40 | (repeating ? 0 : 1) | (smoothed ? 0 : 2)));
    w.u16(bitmapId);
    w.bytes(SwfTagBuilder::matrix(matrix));
    m_fills.append(w.data());
    return ++m_fillCount;
}

int SwfShapeBuilder::lineStyle(int widthTwips, const QColor& color)
{
    SwfBitWriter w;
    w.u16(static_cast<uint16_t>(widthTwips));
    if (m_version >= 4) {
        w.ubits(0, 16);  // round caps and joins, no fill, scaling, no hinting
        writeColor(w, color, true);
    } else {
        writeColor(w, color, m_version >= 3);
    }
    m_lines.append(w.data());
    return ++m_lineCount;
}

// Writes the version 4 layout whatever the builder's version, so it belongs only in a version 4
// shape.
int SwfShapeBuilder::lineStyle2(int widthTwips, const QColor& color, const LineStyle2& flags)
{
    SwfBitWriter w;
    w.u16(static_cast<uint16_t>(widthTwips));
    w.ubits(static_cast<uint32_t>(flags.startCap), 2);
    w.ubits(static_cast<uint32_t>(flags.join), 2);
    w.ubits(0, 1);  // no fill
    w.ubits(flags.noHScale, 1);
    w.ubits(flags.noVScale, 1);
    w.ubits(flags.pixelHinting, 1);
    w.ubits(0, 5);
    w.ubits(flags.noClose, 1);
    w.ubits(static_cast<uint32_t>(flags.endCap), 2);
    // A miter limit is present only for join 2, in 8.8 form: 3.0 becomes 768.
    if (flags.join == 2)
        w.u16(static_cast<uint16_t>(flags.miterLimit * 256));
    writeColor(w, color, true);
    m_lines.append(w.data());
    return ++m_lineCount;
}

// Style selections and moves made between two edges gather in one record, so their call order
// doesn't matter and a repeated setting replaces the earlier one. The reference is valid only
// until the next record is added.
SwfShapeBuilder::Record& SwfShapeBuilder::pendingStyle()
{
    if (m_records.empty() || m_records.back().kind != Record::Style)
        m_records.push_back({Record::Style});
    return m_records.back();
}

// Moves are stored as absolute positions, as the format measures them from the shape's origin. The
// pen is updated for the deltas of the next edge.
SwfShapeBuilder& SwfShapeBuilder::moveTo(int x, int y)
{
    Record& r = pendingStyle();
    r.move = true;
    r.x = x;
    r.y = y;
    m_penX = x;
    m_penY = y;
    return *this;
}

SwfShapeBuilder& SwfShapeBuilder::fill0(int style)
{
    pendingStyle().fill0 = style;
    return *this;
}

SwfShapeBuilder& SwfShapeBuilder::fill1(int style)
{
    pendingStyle().fill1 = style;
    return *this;
}

SwfShapeBuilder& SwfShapeBuilder::line(int style)
{
    pendingStyle().line = style;
    return *this;
}

SwfShapeBuilder& SwfShapeBuilder::lineTo(int x, int y)
{
    Record r{Record::Straight};
    r.x = x - m_penX;
    r.y = y - m_penY;
    m_records.push_back(r);
    m_penX = x;
    m_penY = y;
    return *this;
}

// The control is stored relative to the pen and the end point relative to the control. From
// (-4000, 0), curveTo(-2000, -2600, 0, -2400) stores (2000, -2600) and (2000, 200).
SwfShapeBuilder& SwfShapeBuilder::curveTo(int controlX, int controlY, int x, int y)
{
    Record r{Record::Curve};
    r.cx = controlX - m_penX;
    r.cy = controlY - m_penY;
    r.x = x - controlX;
    r.y = y - controlY;
    m_records.push_back(r);
    m_penX = x;
    m_penY = y;
    return *this;
}

// Width and height must be positive for the clockwise order to hold. The final edge returns to the
// start and closes the outline.
SwfShapeBuilder& SwfShapeBuilder::rect(int x, int y, int width, int height)
{
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
    return *this;
}

// Codes of DefineShape, DefineShape2, DefineShape3 and DefineShape4; any version other than 1 to 3
// is treated as 4.
uint16_t SwfShapeBuilder::tagCode() const
{
    switch (m_version) {
    case 1: return 2;
    case 2: return 22;
    case 3: return 32;
    default: return 83;
    }
}

unsigned SwfShapeBuilder::fillBits() const
{
    return bitsForCount(m_fillCount);
}

unsigned SwfShapeBuilder::lineBits() const
{
    return bitsForCount(m_lineCount);
}

QByteArray SwfShapeBuilder::styleArrays() const
{
    SwfBitWriter w;
    w.u8(static_cast<uint8_t>(m_fillCount));
    w.bytes(m_fills);
    w.u8(static_cast<uint8_t>(m_lineCount));
    w.bytes(m_lines);
    return w.data();
}

QByteArray SwfShapeBuilder::shapeRecords(int fillCount) const
{
    SwfBitWriter w;
    // A caller's count matters when the styles are kept elsewhere, as for glyphs and morphs. Zero
    // gives indices no bits at all.
    const unsigned fb = fillCount >= 0 ? bitsForCount(fillCount) : fillBits();
    const unsigned lb = lineBits();
    w.ubits(fb, 4);
    w.ubits(lb, 4);
    for (const Record& r : m_records) {
        if (r.kind == Record::Style) {
            w.ubits(0, 1);
            w.ubits(0, 1);  // no new styles
            // The flags go out as line, fill1, fill0, move, but the values below follow in the
            // reverse order. A value of -1 leaves the current selection alone, while 0 clears it.
            w.ubits(r.line >= 0, 1);
            w.ubits(r.fill1 >= 0, 1);
            w.ubits(r.fill0 >= 0, 1);
            w.ubits(r.move, 1);
            if (r.move) {
                const unsigned n = SwfBitWriter::signedBitsFor({r.x, r.y});
                w.ubits(n, 5);
                w.sbits(r.x, n);
                w.sbits(r.y, n);
            }
            if (r.fill0 >= 0)
                w.ubits(static_cast<uint32_t>(r.fill0), fb);
            if (r.fill1 >= 0)
                w.ubits(static_cast<uint32_t>(r.fill1), fb);
            if (r.line >= 0)
                w.ubits(static_cast<uint32_t>(r.line), lb);
        } else if (r.kind == Record::Straight) {
            // The width is stored less 2 in four bits, so it must lie between 2 and 17. A delta of
            // 1920 needs 12 signed bits and is stored as 10.
            const unsigned n = std::max(2u, SwfBitWriter::signedBitsFor({r.x, r.y}));
            w.ubits(1, 1);
            w.ubits(1, 1);
            w.ubits(n - 2, 4);
            w.ubits(1, 1);  // general line
            w.sbits(r.x, n);
            w.sbits(r.y, n);
        } else {
            const unsigned n = std::max(2u, SwfBitWriter::signedBitsFor({r.cx, r.cy, r.x, r.y}));
            w.ubits(1, 1);
            w.ubits(0, 1);
            w.ubits(n - 2, 4);
            w.sbits(r.cx, n);
            w.sbits(r.cy, n);
            w.sbits(r.x, n);
            w.sbits(r.y, n);
        }
    }
    // Six zero bits read as a style record with no flags set, which marks the end.
    w.ubits(0, 6);  // end of shape
    return w.data();
}

QByteArray SwfShapeBuilder::body(uint16_t id, int xMin, int xMax, int yMin, int yMax) const
{
    SwfBitWriter w;
    w.u16(id);
    w.rect(xMin, xMax, yMin, yMax);
    // Version 4 adds a second rectangle for the edges without strokes, here given the same bounds,
    // and a flag byte.
    if (m_version >= 4) {
        w.rect(xMin, xMax, yMin, yMax);
        w.u8(0);
    }
    w.bytes(styleArrays());
    w.bytes(shapeRecords());
    return w.data();
}

QByteArray SwfShapeBuilder::morphBody(uint16_t id, const std::vector<std::pair<QColor, QColor>>& fills,
                                      const SwfShapeBuilder& start, const SwfShapeBuilder& end)
{
    SwfBitWriter styles;
    styles.u8(static_cast<uint8_t>(fills.size()));
    for (const auto& [from, to] : fills) {
        styles.u8(0x00);
        writeColor(styles, from, true);
        writeColor(styles, to, true);
    }
    styles.u8(0);  // no line styles
    // Styles and start edges form one block, because the offset written below counts from just
    // after itself to the end edges.
    const QByteArray startRecords = styles.data() + start.shapeRecords(static_cast<int>(fills.size()));

    SwfBitWriter w;
    w.u16(id);
    // Fixed bounds of 1000 pixels each way from the origin, for both shapes; artwork should stay
    // within them.
    w.rect(-20000, 20000, -20000, 20000);
    w.rect(-20000, 20000, -20000, 20000);
    w.u32(static_cast<uint32_t>(startRecords.size()));
    w.bytes(startRecords);
    // The end shape has zero-width fill indices, so it must not select a fill. Its colours come
    // from the second half of each pair.
    w.bytes(end.shapeRecords(0));
    return w.data();
}
