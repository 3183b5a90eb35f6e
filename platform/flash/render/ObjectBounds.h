#pragma once

#include "platform/flash/player/DisplayObject.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace flash {

// The rectangle an object and its children can paint, in the coordinates
// `toTarget` maps its own to. With a `viewScale` (device pixels per stage
// pixel), the spread of the children's filters is counted too, in target
// pixels.
QRectF paintedBoundsOf(const DisplayObject& object, const QTransform& toTarget, QPointF viewScale = {});

// The rectangle scripts measure an object by (getBounds, getRect, _width,
// _height, hitTest), in its own coordinates: what it shows (shapes, texts,
// bitmaps, videos, text fields, drawings, attached bitmaps) joined with each
// child's rectangle through the child's matrix. Strokes reach out by half
// their width, or not at all without `withStrokes`.
QRectF measuredBoundsOf(const DisplayObject& object, bool withStrokes = true);

}  // namespace flash
