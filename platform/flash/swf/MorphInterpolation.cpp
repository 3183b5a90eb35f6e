/*
 * Blends the two ends of a morph shape into one in-between shape. Fills, lines and edges are
 * paired by index, and each pair is mixed member by member through the lerp() overloads. Members
 * that are not mixed are copied from the start, and entries without a partner are dropped.
 */
#include "platform/flash/swf/MorphInterpolation.h"

#include <algorithm>

namespace flash {

namespace {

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
    // A red of 10 and one of 20 at t = 0.25 give 12.5, rounded to 13. With t outside 0..1 a
    // channel can leave 0..255, which makes the QColor invalid.
    return QColor(qRound(lerp(a.red(), b.red(), t)), qRound(lerp(a.green(), b.green(), t)),
                  qRound(lerp(a.blue(), b.blue(), t)), qRound(lerp(a.alpha(), b.alpha(), t)));
}

QTransform lerp(const QTransform& a, const QTransform& b, double t)
{
    // Mixed entry by entry, not as angle and scale: from no rotation to a half turn, m11 runs from
    // 1 to -1 and is 0 at t = 0.5, so the result can lack an inverse even when both ends have one.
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
        // One curved partner is enough, since the edge has to bend on its way from or to the
        // curve.
        edge.curved = start[i].curved || end[i].curved;
        out.push_back(edge);
    }
    return out;
}

}  // namespace flash
