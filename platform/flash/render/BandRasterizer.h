#pragma once

#include <functional>

class QImage;
class QPainter;

namespace flash {

// Paints one picture in horizontal bands at once, one band per core, on the
// threads of Qt's global pool. Each band gets its own painter on the same
// pixels, clipped to its rows, and the call returns when all are painted.
// Painting from the pool also keeps Qt from handing the blending of each
// large fill to its pool in pieces and waiting for them, which costs more
// CPU than it saves.
class BandRasterizer {
public:
    // `bands` below 1: one per core.
    explicit BandRasterizer(int bands = 0);

    int bandCount() const { return m_bands; }

    // Calls `paint` once for each of `bands` bands (at most bandCount()),
    // from a pool thread, with a painter on `image` clipped to the band
    // (image coordinates, no other state).
    void paint(QImage& image, int bands, const std::function<void(QPainter& painter, int band)>& paint) const;

private:
    int m_bands = 1;
};

}  // namespace flash
