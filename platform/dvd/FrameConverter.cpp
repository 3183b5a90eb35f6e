/*
 * Scales a decoded frame into a 32-bit RGB image, cut or letterboxed for the presentation mode.
 * The aspect from displayAspectOf is what PictureGeometry::of turns into source and target
 * rectangles, and convert maps one onto the other. The converter keeps its scaler and luma buffer
 * between calls, so two threads must not use one object at once.
 */
#include "platform/dvd/FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace dvd {

QSize displaySize(QSize coded, double displayAspect)
{
    // Rounding half the width and doubling it keeps it even: 480 lines at 16:9 give 426.67, then
    // 427, then 854.
    const int width = int(std::lround(coded.height() * displayAspect / 2.0)) * 2;
    return {width, coded.height()};
}

double displayAspectOf(const AVFrame* frame)
{
    const AVRational sar = frame->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0 || frame->height <= 0)
        return 4.0 / 3.0;
    // For example, 720 x 576 with a sample aspect of 16:15 gives 768 / 576, which is 4:3.
    return double(frame->width) * sar.num / sar.den / frame->height;
}

PictureGeometry PictureGeometry::of(QSize coded, double displayAspect, DVD_PREFERRED_DISPLAY_MODE mode,
                                    QSize output)
{
    PictureGeometry geometry;
    geometry.source = QRect(QPoint(0, 0), coded);
    // 1.5 lies between 4:3 (1.33) and 16:9 (1.78), so slightly inexact sample aspects still fall
    // on the right side.
    const bool wide = displayAspect > 1.5;
    const bool shownAt4x3 = mode == DISPLAY_4x3_PANSCAN_PREFERRED || mode == DISPLAY_4x3_LETTERBOX_PREFERRED;
    const double shownAspect = wide && shownAt4x3 ? 4.0 / 3.0 : displayAspect;
    geometry.output = output.isValid() && !output.isEmpty() ? output : displaySize(coded, shownAspect);
    geometry.target = QRect(QPoint(0, 0), geometry.output);
    if (!wide || !shownAt4x3)
        return geometry;
    if (mode == DISPLAY_4x3_PANSCAN_PREFERRED) {  // the middle three quarters
        // A width of 720 gives 540 columns starting at 90. Both are kept even because 4:2:0 chroma
        // has one column for two of luma.
        const int width = (coded.width() * 3 / 4) & ~1;
        geometry.source = QRect(((coded.width() - width) / 2) & ~1, 0, width, coded.height());
    } else {  // the whole picture between bars
        // A 640 x 480 output at 16:9 gets 480 * 1.333 / 1.778 = 360 lines, with bars of 60 above
        // and below.
        const int height = int(std::lround(geometry.output.height() * shownAspect / displayAspect)) & ~1;
        geometry.target = QRect(0, (geometry.output.height() - height) / 2, geometry.output.width(), height);
    }
    return geometry;
}

FrameConverter::~FrameConverter()
{
    sws_freeContext(m_scaler);
}

QImage FrameConverter::convert(const AVFrame* frame, const PictureGeometry& geometry, QImage reuse)
{
    // The caller has to move its image in: a copy it kept would share the pixels, fail isDetached
    // and cause a new allocation.
    const bool reusable = reuse.size() == geometry.output && reuse.format() == QImage::Format_RGB32 &&
                          reuse.isDetached();
    QImage image = reusable ? std::move(reuse) : QImage(geometry.output, QImage::Format_RGB32);
    // The scaler writes only the target, so the bars would otherwise show old or uninitialised
    // pixels.
    if (geometry.target != QRect(QPoint(0, 0), geometry.output))
        image.fill(Qt::black);
    const QRect& source = geometry.source;
    const QRect& target = geometry.target;
    // The same context comes back while sizes and format stay the same; otherwise the old one is
    // freed and replaced.
    m_scaler = sws_getCachedContext(m_scaler, source.width(), source.height(), AVPixelFormat(frame->format),
                                    target.width(), target.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    if (!m_scaler)
        return {};
    const quint8* planes[4] = {};
    int strides[4] = {};
    const bool planar420 = frame->format == AV_PIX_FMT_YUV420P;
    for (int i = 0; i < 4 && frame->data[i]; ++i) {
        // Chroma planes of 4:2:0 are halved both ways, so a cut at column 90 starts at 45 in them.
        const int shiftX = (i > 0 && planar420) ? 1 : 0;
        const int shiftY = (i > 0 && planar420) ? 1 : 0;
        planes[i] = frame->data[i] + (source.y() >> shiftY) * frame->linesize[i] + (source.x() >> shiftX);
        strides[i] = frame->linesize[i];
    }
    if (frame->interlaced_frame && planar420) {
        // Only luma is blended, and its buffer has no padding, so the stride becomes the width.
        planes[0] = blendedLuma(frame) + source.y() * frame->width + source.x();
        strides[0] = frame->width;
    }
    quint8* out[4] = {image.scanLine(target.y()) + target.x() * 4, nullptr, nullptr, nullptr};
    const int outStrides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_scaler, planes, strides, 0, source.height(), out, outStrides);
    return image;
}

// Each line becomes a mix of itself and its neighbours of the other field,
// which hides the combing of moving interlaced pictures.
const quint8* FrameConverter::blendedLuma(const AVFrame* frame)
{
    const int width = frame->width;
    const int height = frame->height;
    m_luma.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // The first and last lines stand in for their own missing neighbours.
        const quint8* above = frame->data[0] + std::max(y - 1, 0) * frame->linesize[0];
        const quint8* line = frame->data[0] + y * frame->linesize[0];
        const quint8* below = frame->data[0] + std::min(y + 1, height - 1) * frame->linesize[0];
        quint8* out = m_luma.data() + size_t(y) * width;
        // Weights are 1, 2, 1 and the added 2 rounds: a line of 100 between lines of 200 becomes
        // 602 >> 2 = 150.
        for (int x = 0; x < width; ++x)
            out[x] = quint8((above[x] + 2 * line[x] + below[x] + 2) >> 2);
    }
    return m_luma.data();
}

}  // namespace dvd
