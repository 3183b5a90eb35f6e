/*
 * Softens the seams of an 8 x 8 block grid in place. deblockJpeg() first smooths across the
 * vertical seams row by row, then across the horizontal ones on the result of that pass. It hands
 * the four pixels around each seam to smoothStep(), which reads and writes the packed channels
 * through channelOf() and withChannel().
 */
#include "platform/flash/swf/JpegDeblocking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace flash {

namespace {

constexpr int kBlockSize = 8;
// A step between blocks larger than this, on any channel, is a real edge.
constexpr int kLargestBlockStep = 48;

int channelOf(QRgb pixel, int channel)
{
    return (pixel >> (16 - 8 * channel)) & 0xFF;
}

QRgb withChannel(QRgb pixel, int channel, int value)
{
    // Channels 0, 1 and 2 are red, green and blue at bits 16, 8 and 0; the alpha byte stays as it
    // was.
    const int shift = 16 - 8 * channel;
    return (pixel & ~(QRgb(0xFF) << shift)) | (QRgb(std::clamp(value, 0, 255)) << shift);
}

// Smooths the step between p0 and q0 (p1 and q1 one pixel further out) on
// the three colour channels, unless it is an edge.
void smoothStep(QRgb& p1, QRgb& p0, QRgb& q0, QRgb& q1, double strength)
{
    // All channels are tested before one is changed, so an edge on a single channel leaves the
    // pixels whole.
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(channelOf(q0, channel) - channelOf(p0, channel)) > kLargestBlockStep)
            return;
    for (int channel = 0; channel < 3; ++channel) {
        const double step = channelOf(q0, channel) - channelOf(p0, channel);
        // At strength 1 a step from 100 to 116 gives inner 6 and outer 2, so 100, 100, 116, 116
        // becomes an even ramp of 102, 106, 110, 114.
        const int inner = static_cast<int>(std::lround(step * strength * 3.0 / 8.0));
        const int outer = static_cast<int>(std::lround(step * strength / 8.0));
        p0 = withChannel(p0, channel, channelOf(p0, channel) + inner);
        q0 = withChannel(q0, channel, channelOf(q0, channel) - inner);
        p1 = withChannel(p1, channel, channelOf(p1, channel) + outer);
        q1 = withChannel(q1, channel, channelOf(q1, channel) - outer);
    }
}

}  // namespace

void deblockJpeg(QImage& image, double strength)
{
    strength = std::min(strength, 1.0);
    // The negated test also turns away NaN.
    if (!(strength > 0.0) || image.width() < 2 || image.height() < 2)
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The bound leaves room for line[x + 1]: at width 17 the seam at 16 is skipped.
        for (int x = kBlockSize; x + 1 < width; x += kBlockSize)
            smoothStep(line[x - 2], line[x - 1], line[x], line[x + 1], strength);
    }
    for (int y = kBlockSize; y + 1 < height; y += kBlockSize) {
        auto* above2 = reinterpret_cast<QRgb*>(image.scanLine(y - 2));
        auto* above = reinterpret_cast<QRgb*>(image.scanLine(y - 1));
        auto* below = reinterpret_cast<QRgb*>(image.scanLine(y));
        auto* below2 = reinterpret_cast<QRgb*>(image.scanLine(y + 1));
        for (int x = 0; x < width; ++x)
            smoothStep(above2[x], above[x], below[x], below2[x], strength);
    }
}

}  // namespace flash
