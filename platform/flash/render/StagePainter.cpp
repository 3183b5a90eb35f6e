#include "platform/flash/render/StagePainter.h"

#include "platform/flash/player/FrameRenderer.h"

#include <QPainter>

namespace flash {

void StagePainter::paint(QPainter& painter, const QRect& view, const QRectF& stageTwips, const QColor& background,
                         const QTransform& stageToView, FrameRenderer* renderer)
{
    painter.fillRect(view, kLetterbox);
    if (!renderer || stageTwips.isEmpty())
        return;
    const QRectF stageInView = stageToView.mapRect(stageTwips).intersected(QRectF(view));
    if (stageInView.isEmpty())
        return;
    painter.save();
    painter.setClipRect(stageInView);
    painter.fillRect(stageInView, background);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->paint(painter, stageToView);
    painter.restore();
}

}  // namespace flash
