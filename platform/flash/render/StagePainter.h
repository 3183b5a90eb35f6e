#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <functional>

class QImage;
class QPainter;
class QRegion;

namespace flash {

class BandRasterizer;
class FrameRenderer;

// Paints one frame into a view: the letterbox, the stage in the movie's
// background colour, then whatever the renderer draws, clipped to the stage.
class StagePainter {
public:
    static inline const QColor kLetterbox = Qt::black;

    // `renderer` may be null (no movie loaded): only the letterbox is painted.
    static void paint(QPainter& painter, const QRect& view, const QRectF& stageTwips, const QColor& background,
                      const QTransform& stageToView, FrameRenderer* renderer);
    // The same over the pixels of `image` in `area` (the rest is left as it
    // is), painted by `bands` in as many bands at once as the renderer
    // allows, or on this thread when it asks.
    static void paint(QImage& image, const QRegion& area, const QRectF& stageTwips, const QColor& background,
                      const QTransform& stageToView, FrameRenderer* renderer, const BandRasterizer& bands);

private:
    using Content = std::function<void(QPainter& painter)>;
    static void paintStage(QPainter& painter, const QRect& view, const QRectF& stageTwips, const QColor& background,
                           const QTransform& stageToView, const Content& content);
};

}  // namespace flash
