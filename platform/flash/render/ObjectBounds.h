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

}  // namespace flash
