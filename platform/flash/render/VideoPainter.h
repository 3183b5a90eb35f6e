#pragma once

#include "platform/flash/swf/Characters.h"

#include <QPainter>

namespace flash {

// Draws the frame of an embedded video that the object's ratio names, over
// the stream's size in twips, smoothed when the stream asks for it.
class VideoPainter {
public:
    static void paint(QPainter& painter, const VideoCharacter& video, uint16_t frame, const QTransform& world,
                      const ColorTransform& cx);
    // The stream's rectangle, in twips.
    static QRectF bounds(const VideoCharacter& video);
};

}  // namespace flash
