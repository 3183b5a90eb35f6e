/*
 * Turns a line path into the filled outline of its stroke, and offers helpers for the stroke's
 * device width and for pixel alignment. Subpaths that return to their start are first closed, or
 * kept open by a tiny gap when the style asks for it. The stroker then builds the body, with its
 * own caps when both ends use the same kind. Otherwise it leaves flat ends, and the caps are built
 * separately from the same prepared path and merged in.
 */
#include "platform/flash/render/StrokeStyle.h"

#include <QPainterPathStroker>

#include <cmath>
#include <vector>

namespace flash::StrokeStyle {

namespace {

// The open ends of a path: where each subpath starts and ends, and the
// direction it leaves each end in.
// In twips: far below a pixel at any zoom a movie is shown at.
constexpr double kNoCloseGap = 0.01;

// The outward vector points away from the line, along its first or last edge; its length is of use
// only to detect a missing direction.
struct LineEnd {
    QPointF at;
    QPointF outward;  // not normalized
};

QPointF pointOf(const QPainterPath::Element& e)
{
    return {e.x, e.y};
}

void collectEnds(const QPainterPath& path, std::vector<LineEnd>& starts, std::vector<LineEnd>& ends)
{
    const int count = path.elementCount();
    for (int i = 0; i < count;) {
        const QPointF first = pointOf(path.elementAt(i));
        int last = i + 1;
        while (last < count && path.elementAt(last).type != QPainterPath::MoveToElement)
            ++last;
        // A lone move has no direction and gets no ends. Starts and ends are added in pairs, so
        // equal indices belong to the same subpath. On a curve the neighbouring element is a
        // control point, which gives the tangent.
        if (last - i >= 2) {
            starts.push_back({first, first - pointOf(path.elementAt(i + 1))});
            const QPointF end = pointOf(path.elementAt(last - 1));
            ends.push_back({end, end - pointOf(path.elementAt(last - 2))});
        }
        i = last;
    }
}

QPainterPath capAt(const LineEnd& end, Qt::PenCapStyle cap, double width)
{
    QPainterPath shape;
    const double length = std::hypot(end.outward.x(), end.outward.y());
    if (cap == Qt::FlatCap || length <= 0.0)
        return shape;
    const double half = width / 2.0;
    if (cap == Qt::RoundCap) {
        // A full circle will do, as its inner half lies over the stroke's body.
        shape.addEllipse(end.at, half, half);
        return shape;
    }
    // For an end at (100, 0) pointing along x with width 10, along is (5, 0) and across (0, 5),
    // giving a box from x = 100 to 105 and y = -5 to 5.
    const QPointF along = end.outward / length * half;
    const QPointF across(-along.y(), along.x());
    shape.moveTo(end.at + across);
    shape.lineTo(end.at + across + along);
    shape.lineTo(end.at - across + along);
    shape.lineTo(end.at - across);
    shape.closeSubpath();
    return shape;
}

}  // namespace

// Scaling both ways uses the square root of the area factor, and scaling one way uses the length
// of that axis after mapping. With width 20 under scales of 0.1 across and 0.4 down, the results
// are 4 for both, 8 for vertical only and 2 for horizontal only.
double deviceWidth(const LineStyle& style, const QTransform& toDevice, double devicePerTwip)
{
    if (style.scalesHorizontally && style.scalesVertically)
        return style.width * std::sqrt(std::abs(toDevice.determinant()));
    if (style.scalesVertically)
        return style.width * std::hypot(toDevice.m21(), toDevice.m22());
    if (style.scalesHorizontally)
        return style.width * std::hypot(toDevice.m11(), toDevice.m12());
    return style.width * devicePerTwip;
}

QPainterPath closedWhereMeeting(const QPainterPath& path, const LineStyle& style)
{
    QPainterPath out;
    QPointF start;
    int subpathStart = 0;
    const auto finishSubpath = [&] {
        // Nothing is done for a subpath with no drawn element, which also covers the call at the
        // very first move.
        const int last = out.elementCount() - 1;
        if (last <= subpathStart || out.currentPosition() != start)
            return;
        if (!style.noClose) {
            out.closeSubpath();
            return;
        }
        // The stroker joins any line that ends exactly where it began; a step
        // too small to see back along the last edge keeps its two caps.
        const QPointF before = pointOf(out.elementAt(last - 1));
        const QPointF back = before - start;
        const double length = std::hypot(back.x(), back.y());
        if (length > 0.0) {
            // A last edge running from (100, 0) back to (0, 0) now ends at (0.01, 0).
            const QPointF nudged = start + back / length * kNoCloseGap;
            out.setElementPositionAt(last, nudged.x(), nudged.y());
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            finishSubpath();
            start = pointOf(e);
            subpathStart = out.elementCount();
            out.moveTo(start);
            break;
        case QPainterPath::LineToElement:
            out.lineTo(pointOf(e));
            break;
        case QPainterPath::CurveToElement:
            // A curve spans three elements, two control points and the end, so the index skips the
            // two just read.
            if (i + 2 < path.elementCount()) {
                out.cubicTo(pointOf(e), pointOf(path.elementAt(i + 1)), pointOf(path.elementAt(i + 2)));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // No move follows the last subpath, so it has to be finished here.
    finishSubpath();
    return out;
}

QPainterPath snappedToPixels(const QPainterPath& devicePath, double width)
{
    const double offset = std::fmod(std::round(width), 2.0) == 1.0 ? 0.5 : 0.0;
    const auto snap = [offset](double v) { return std::floor(v - offset + 0.5) + offset; };
    QPainterPath out = devicePath;
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element& e = out.elementAt(i);
        out.setElementPositionAt(i, snap(e.x), snap(e.y));
    }
    return out;
}

QPainterPath outline(const QPainterPath& path, const LineStyle& style, double width)
{
    const QPainterPath lines = closedWhereMeeting(path, style);  // also the caps' ends
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(style.join);
    stroker.setMiterLimit(style.miterLimit);
    const bool sameCaps = style.cap == style.endCap;
    stroker.setCapStyle(sameCaps ? style.cap : Qt::FlatCap);
    QPainterPath out = stroker.createStroke(lines);
    // A stroke's outline can overlap itself, and the winding rule keeps such places filled.
    out.setFillRule(Qt::WindingFill);
    if (sameCaps)
        return out;
    // Closed lines have no ends; their subpaths finish with a close element at the start point.
    std::vector<LineEnd> starts, ends;
    collectEnds(lines, starts, ends);
    QPainterPath caps;
    for (size_t i = 0; i < starts.size(); ++i) {
        // Lines kept open by the gap have differing ends here, so they do get their caps.
        if (starts[i].at == ends[i].at)
            continue;  // closed: joined, no ends
        caps.addPath(capAt(starts[i], style.cap, width));
        caps.addPath(capAt(ends[i], style.endCap, width));
    }
    if (caps.isEmpty())
        return out;
    out = out.united(caps);
    // The union is a new path, so the fill rule is set again.
    out.setFillRule(Qt::WindingFill);
    return out;
}

}  // namespace flash::StrokeStyle
