#pragma once

#include "platform/flash/swf/DisplayEffects.h"

#include <QImage>
#include <QMargins>
#include <QPointF>

namespace flash {

// Runs an object's filters over its pixels, one after another, as the Flash
// Player does: blurs as passes of a box blur, shadows and glows from the
// object's alpha, bevels from the difference of two shifted copies of it.
// Amounts are in stage pixels; `viewScale` (device pixels per stage pixel,
// across and down) sizes them for the device, and the object's own rotation
// and scale do not change them.
class FilterPainter {
public:
    // How far the filters can spread pixels beyond the object, in device pixels.
    static QMargins reach(const FilterList& filters, QPointF viewScale);
    // Applies `filters` to `image` (premultiplied ARGB with room for reach() around the object).
    static void apply(QImage& image, const FilterList& filters, QPointF viewScale);
    // Applies one filter.
    static void apply(QImage& image, const Filter& filter, QPointF viewScale);
};

}  // namespace flash
