#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QTransform>

class QPainter;

namespace flash {

class FrameRenderer;

// Paints one frame into a view: the letterbox, the stage in the movie's
// background colour, then whatever the renderer draws, clipped to the stage.
class StagePainter {
public:
    static inline const QColor kLetterbox = Qt::black;

    // `renderer` may be null (no movie loaded): only the letterbox is painted.
    static void paint(QPainter& painter, const QRect& view, const QRectF& stageTwips, const QColor& background,
                      const QTransform& stageToView, FrameRenderer* renderer);
};

}  // namespace flash
