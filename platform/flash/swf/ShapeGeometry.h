#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

namespace flash {

struct BitmapCharacter;
class BitmapSurface;

struct FillStyle {
    enum class Kind { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };
    Kind kind = Kind::Solid;
    QColor color;                    // solid fills
    QGradientStops stops;            // gradients, positions 0..1
    int spreadMode = 0;              // 0 pad, 1 reflect, 2 repeat
    int interpolationMode = 0;       // 0 normal RGB, 1 linear RGB
    double focalPoint = 0.0;         // focal gradients, -1..1
    QTransform matrix;               // gradient square or bitmap pixels -> shape twips
    std::shared_ptr<const BitmapCharacter> bitmap;  // bitmap fills; null draws nothing
    std::shared_ptr<const BitmapSurface> surface;   // or a script's BitmapData, drawn as it is when painted
    bool repeating = true;
    bool smoothed = true;
};

struct LineStyle {
    double width = 20.0;             // twips
    QColor color;
    Qt::PenCapStyle cap = Qt::RoundCap;     // at the start of each line
    Qt::PenCapStyle endCap = Qt::RoundCap;  // at its end
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 3.0;
    bool scalesHorizontally = true;
    bool scalesVertically = true;
    bool pixelHinting = false;       // widths and positions on whole device pixels
    bool noClose = false;            // a line ending where it began keeps its caps
    bool hasFill = false;
    FillStyle fill;                  // used when hasFill
};

// The styles that edges refer to; a shape's StateNewStyles records start a new group.
struct StyleGroup {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

// One edge in shape twips with the styles on its sides (1-based within its group, 0 none).
struct ShapeEdge {
    QPointF from;
    QPointF control;
    QPointF to;
    bool curved = false;
    uint16_t fill0 = 0;  // fill on the left of the edge's direction
    uint16_t fill1 = 0;  // fill on the right
    uint16_t line = 0;
    uint16_t group = 0;
};

struct FillPath {
    int style = 0;  // index into the group's fills
    QPainterPath path;
};

struct LinePath {
    int style = 0;  // index into the group's lines
    QPainterPath path;
    // The outline of the stroke at the style's own width, made on first use:
    // a stroke that scales with its shape is then filled instead of re-stroked.
    mutable QPainterPath outline;
    mutable bool outlineMade = false;
    // The path a stroke of constant device width draws, closed where its ends
    // meet, also made on first use.
    mutable QPainterPath meetingClosed;
    mutable bool meetingClosedMade = false;
};

struct GroupPaths {
    std::vector<FillPath> fills;
    std::vector<LinePath> lines;
};

// Turns edge lists into closed fill paths (edges gathered per fill style with
// that fill on their right, then chained end to start) and open stroke paths.
std::vector<GroupPaths> buildShapePaths(const std::vector<ShapeEdge>& edges, size_t groupCount,
                                        Qt::FillRule fillRule);

}  // namespace flash
