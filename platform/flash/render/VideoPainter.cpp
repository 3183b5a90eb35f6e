/*
 * Stretches one decoded picture over the stream's rectangle, taking the cheapest way the colour
 * transform allows, and draws nothing when the frame has no picture.
 */
#include "platform/flash/render/VideoPainter.h"

#include <algorithm>

namespace flash {

QRectF VideoPainter::bounds(const VideoCharacter& video)
{
    // A pixel is 20 twips: a stream of 320 by 240 covers 6400 by 4800.
    return QRectF(0, 0, video.size.width() * 20.0, video.size.height() * 20.0);
}

void VideoPainter::paint(QPainter& painter, const VideoCharacter& video, uint16_t frame, const QTransform& world,
                         const ColorTransform& cx)
{
    const QImage& picture = video.picture(frame);
    if (picture.isNull())
        return;
    painter.save();
    painter.setTransform(world);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, video.smoothing);
    const QRectF target = bounds(video);
    if (cx.isIdentity()) {
        painter.drawImage(target, picture);
    } else if (cx.isAlphaOnly()) {
        // Opacity alone does the work here, which spares converting and recolouring the whole
        // picture.
        painter.setOpacity(painter.opacity() * std::clamp(cx.mult[3], 0.0f, 1.0f));
        painter.drawImage(target, picture);
    } else {
        painter.drawImage(target, cx.apply(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    }
    painter.restore();
}

}  // namespace flash
