#pragma once

#include "platform/flash/swf/DisplayEffects.h"

#include <QImage>
#include <QPoint>

class QPainter;

namespace flash {

// Puts an object's finished layer onto what lies below it with the object's
// blend mode. Alpha and erase change the pixels below (the parent's layer)
// instead of adding any of their own.
class BlendCompositor {
public:
    // Draws `layer` (premultiplied, in device pixels) with its top-left at
    // `devicePosition`; `target` must paint in device pixels.
    static void draw(QPainter& target, const QImage& layer, QPoint devicePosition, BlendMode mode);
};

}  // namespace flash
