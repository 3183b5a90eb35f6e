#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flash {

// A plane of 8-bit samples (an alpha channel, or one channel of an image).
struct SamplePlane {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> samples;

    SamplePlane() = default;
    SamplePlane(int w, int h) : width(w), height(h), samples(static_cast<std::size_t>(w) * h) {}
    uint8_t at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : samples[static_cast<std::size_t>(y) * width + x];
    }
};

// Repeated box blurs, the way the Flash Player blurs: each pass averages a
// box `sizeX` by `sizeY` pixels wide (fractional sizes weigh the outermost
// samples by the fraction); samples beyond the edges count as zero.
void boxBlur(SamplePlane& plane, double sizeX, double sizeY, int passes);
// The same over the four channels of premultiplied ARGB32 pixels.
void boxBlurPixels(uint32_t* pixels, int width, int height, int stride, double sizeX, double sizeY, int passes);

}  // namespace flash
