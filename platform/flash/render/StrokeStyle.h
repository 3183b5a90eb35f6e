#pragma once

#include "platform/flash/swf/ShapeGeometry.h"

#include <QPainterPath>
#include <QTransform>

namespace flash {

// How the Flash Player turns a line style into pixels: the width each
// scaling flag leaves, the caps of each end, and lines that close on
// themselves meeting with a join rather than two caps.
namespace StrokeStyle {

// The line's width in device pixels before any minimum: `toDevice` maps the
// shape's twips to device pixels, `devicePerTwip` is the view's own scale
// (what a line that scales with neither axis of its shape keeps).
double deviceWidth(const LineStyle& style, const QTransform& toDevice, double devicePerTwip);

// `path` with each line that ends where it began closed, or, when the style
// says not to close, kept open so that both its ends are capped.
QPainterPath closedWhereMeeting(const QPainterPath& path, const LineStyle& style);

// `devicePath` (in device pixels) with its points moved to where a hinted
// line of `width` whole pixels lies sharp: pixel centres for odd widths,
// pixel corners for even ones.
QPainterPath snappedToPixels(const QPainterPath& devicePath, double width);

// The area the line covers at `width` (in the path's units), as a path to fill.
QPainterPath outline(const QPainterPath& path, const LineStyle& style, double width);

}  // namespace StrokeStyle

}  // namespace flash
