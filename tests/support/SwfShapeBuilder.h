#pragma once

#include <QByteArray>
#include <QColor>
#include <QGradientStops>
#include <QTransform>

#include <cstdint>
#include <vector>

// Builds DefineShape (1-4) and DefineMorphShape bodies for render tests:
// styles first, then pen moves, style selections and edges in twips.
class SwfShapeBuilder {
public:
    explicit SwfShapeBuilder(int shapeVersion = 3) : m_version(shapeVersion) {}

    // Style adders return the 1-based index that edges refer to.
    int solidFill(const QColor& color);
    enum GradientKind : uint8_t { Linear = 0x10, Radial = 0x12, Focal = 0x13 };
    // `interpolationMode` 0 blends in sRGB, 1 in linear RGB.
    int gradientFill(GradientKind kind, const QTransform& matrix, const QGradientStops& stops, int spreadMode = 0,
                     double focalPoint = 0.0, int interpolationMode = 0);
    int bitmapFill(uint16_t bitmapId, const QTransform& matrix, bool repeating, bool smoothed);
    int lineStyle(int widthTwips, const QColor& color);
    // A DefineShape4 line style with its flags; caps and joins as the format numbers them
    // (caps 0 round, 1 none, 2 square; joins 0 round, 1 bevel, 2 miter).
    struct LineStyle2 {
        int startCap = 0, endCap = 0, join = 0;
        bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
        double miterLimit = 3.0;
    };
    int lineStyle2(int widthTwips, const QColor& color, const LineStyle2& flags);

    SwfShapeBuilder& moveTo(int x, int y);
    SwfShapeBuilder& fill0(int style);
    SwfShapeBuilder& fill1(int style);
    SwfShapeBuilder& line(int style);
    SwfShapeBuilder& lineTo(int x, int y);
    SwfShapeBuilder& curveTo(int controlX, int controlY, int x, int y);
    // A rectangle traced clockwise on screen, so its inside is on the right (fill1).
    SwfShapeBuilder& rect(int x, int y, int width, int height);

    uint16_t tagCode() const;
    // The whole DefineShape body; `bounds` are xMin, xMax, yMin, yMax in twips.
    QByteArray body(uint16_t id, int xMin, int xMax, int yMin, int yMax) const;
    // The SHAPE record (bit widths and records) without style arrays; the fill
    // index width covers `fillCount` styles (the builder's own count by default).
    QByteArray shapeRecords(int fillCount = -1) const;

    // A DefineMorphShape body with solid fills (start colour, end colour) and
    // the edges of `start` and `end`, which must trace the same edges.
    static QByteArray morphBody(uint16_t id, const std::vector<std::pair<QColor, QColor>>& fills,
                                const SwfShapeBuilder& start, const SwfShapeBuilder& end);

private:
    struct Record {
        enum Kind { Style, Straight, Curve } kind;
        bool move = false;
        int x = 0, y = 0;  // move target, or deltas for edges
        int cx = 0, cy = 0;
        int fill0 = -1, fill1 = -1, line = -1;
    };
    Record& pendingStyle();
    QByteArray styleArrays() const;
    unsigned fillBits() const;
    unsigned lineBits() const;

    int m_version;
    int m_fillCount = 0;
    int m_lineCount = 0;
    QByteArray m_fills;
    QByteArray m_lines;
    std::vector<Record> m_records;
    int m_penX = 0, m_penY = 0;
};
