#pragma once

#include "platform/dvd/DvdTypes.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

struct AVFrame;
struct SwsContext;

namespace dvd {

// Where a decoded picture goes in the image shown: the part of the coded
// picture used and the rectangle it fills, by the display aspect and the
// presentation mode (letterbox bars or a pan-scan cut for a wide picture
// shown at 4:3).
struct PictureGeometry {
    QSize output;
    QRect source;  // in coded pixels
    QRect target;  // in output pixels

    static PictureGeometry of(QSize coded, double displayAspect, DVD_PREFERRED_DISPLAY_MODE mode, QSize output);
};

// The natural size of a coded picture shown at its display aspect: its
// lines kept, its width made to fit the aspect (720 x 480 at 16:9 is 854 x 480).
QSize displaySize(QSize coded, double displayAspect);

// The display aspect of a decoded picture from its sample aspect (4:3 when it has none).
double displayAspectOf(const AVFrame* frame);

// Turns decoded pictures into RGB images of the size they are shown at, in
// one scaling pass; interlaced pictures are blended line by line first.
class FrameConverter {
public:
    FrameConverter() = default;
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    ~FrameConverter();

    // `reuse`, when no one else holds it and it has the size, is written over
    // instead of a new image being made.
    QImage convert(const AVFrame* frame, const PictureGeometry& geometry, QImage reuse = {});

private:
    const quint8* blendedLuma(const AVFrame* frame);

    SwsContext* m_scaler = nullptr;
    std::vector<quint8> m_luma;
};

}  // namespace dvd
