/*
 * Paints a frame in fixed layers: letterbox over the view, background over the visible stage, then
 * the renderer's content clipped to the stage. Both public overloads end in paintStage and differ
 * in how the content is drawn, by one call or by one call for each band. The renderer is asked to
 * prepare its bands before any band is painted.
 */
#include "platform/flash/render/StagePainter.h"

#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/render/BandRasterizer.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace flash {

void StagePainter::paint(QPainter& painter, const QRect& view, const QRectF& stageTwips, const QColor& background,
                         const QTransform& stageToView, FrameRenderer* renderer)
{
    // Without a renderer the stage is passed as empty, so paintStage returns before it would call
    // the lambda and use the null pointer.
    paintStage(painter, view, renderer ? stageTwips : QRectF(), background, stageToView,
               [&](QPainter& p) { renderer->paint(p, stageToView); });
}

void StagePainter::paint(QImage& image, const QRegion& area, const QRectF& stageTwips, const QColor& background,
                         const QTransform& stageToView, FrameRenderer* renderer, const BandRasterizer& bands)
{
    if (area.isEmpty())
        return;
    const bool whole = area.contains(image.rect());
    // Zero parts, from a missing renderer or one that declines bands, means one painter on the
    // calling thread.
    const int parts = renderer ? renderer->prepareBands(bands.bandCount()) : 0;
    if (parts == 0) {
        QPainter painter(&image);
        if (!whole)
            painter.setClipRegion(area);
        paint(painter, image.rect(), stageTwips, background, stageToView, renderer);
        return;
    }
    bands.paint(image, parts, [&](QPainter& painter, int band) {
        if (!whole)
            painter.setClipRegion(area, Qt::IntersectClip);
        // Each band gets the full view and stage, so the layers line up across bands.
        paintStage(painter, image.rect(), stageTwips, background, stageToView,
                   [&](QPainter& p) { renderer->paintBand(p, stageToView, band); });
    });
}

void StagePainter::paintStage(QPainter& painter, const QRect& view, const QRectF& stageTwips,
                              const QColor& background, const QTransform& stageToView, const Content& content)
{
    painter.fillRect(view, kLetterbox);
    if (stageTwips.isEmpty())
        return;
    const QRectF stageInView = stageToView.mapRect(stageTwips).intersected(QRectF(view));
    if (stageInView.isEmpty())
        return;
    painter.save();
    // A clip already on the painter is narrowed, not replaced, so drawing stays inside it. The
    // restore below brings it back.
    painter.setClipRect(stageInView, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.fillRect(stageInView, background);
    painter.setRenderHint(QPainter::Antialiasing);
    content(painter);
    painter.restore();
}

}  // namespace flash
