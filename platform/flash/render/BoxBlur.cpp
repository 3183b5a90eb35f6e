/*
 * Blurs 8-bit samples by running a one-dimensional box along the rows and then the columns, once
 * per pass. Both entry points copy samples into floats, let blurFloats() do all passes, and round
 * just once at the end, so rounding errors don't build up from pass to pass. boxBlurPixels() does
 * this for one colour channel at a time.
 */
#include "platform/flash/render/BoxBlur.h"

#include <algorithm>
#include <cmath>

namespace flash {

namespace {

// One pass of a box of `size` samples over `count` samples `stride` apart.
void blurLine(float* line, int count, int stride, double size, std::vector<float>& scratch)
{
    if (size <= 1.0 || count <= 0)
        return;
    // The box is a whole middle of 2 * radius + 1 samples plus one partly weighted sample at each
    // end. Size 4 gives radius 1 and edge 0.5: weights 0.5, 1, 1, 1, 0.5, which add up to 4.
    const int radius = static_cast<int>((size - 1.0) / 2.0);
    const float edge = static_cast<float>((size - (2 * radius + 1)) / 2.0);
    const float scale = static_cast<float>(1.0 / size);
    // The copy keeps the original values readable while the line is overwritten. Its radius + 1
    // zeros on either side let the box run past both ends without bounds checks, even when it is
    // wider than the line.
    scratch.assign(static_cast<std::size_t>(count) + 2 * (radius + 1), 0.0f);
    float* padded = scratch.data() + radius + 1;
    for (int i = 0; i < count; ++i)
        padded[i] = line[static_cast<std::ptrdiff_t>(i) * stride];
    float sum = 0.0f;
    for (int k = -radius; k <= radius; ++k)
        sum += padded[k];
    for (int i = 0; i < count; ++i) {
        const float outer = padded[i - radius - 1] + padded[i + radius + 1];
        line[static_cast<std::ptrdiff_t>(i) * stride] = (sum + edge * outer) * scale;
        sum += padded[i + radius + 1] - padded[i - radius];
    }
}

void blurFloats(std::vector<float>& values, int width, int height, double sizeX, double sizeY, int passes)
{
    std::vector<float> scratch;
    for (int pass = 0; pass < passes; ++pass) {
        if (sizeX > 1.0)
            for (int y = 0; y < height; ++y)
                blurLine(values.data() + static_cast<std::size_t>(y) * width, width, 1, sizeX, scratch);
        // A column's samples lie `width` apart, because the float buffer has no row padding.
        if (sizeY > 1.0)
            for (int x = 0; x < width; ++x)
                blurLine(values.data() + x, height, width, sizeY, scratch);
    }
}

uint8_t toSample(float value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

void boxBlur(SamplePlane& plane, double sizeX, double sizeY, int passes)
{
    if (passes <= 0 || (sizeX <= 1.0 && sizeY <= 1.0))
        return;
    std::vector<float> values(plane.samples.begin(), plane.samples.end());
    blurFloats(values, plane.width, plane.height, sizeX, sizeY, passes);
    std::transform(values.begin(), values.end(), plane.samples.begin(), toSample);
}

// `stride` counts pixels, not bytes, and may exceed `width`; the padding is left untouched.
void boxBlurPixels(uint32_t* pixels, int width, int height, int stride, double sizeX, double sizeY, int passes)
{
    if (passes <= 0 || (sizeX <= 1.0 && sizeY <= 1.0))
        return;
    std::vector<float> values(static_cast<std::size_t>(width) * height);
    uint32_t* row = nullptr;
    for (int shift = 0; shift < 32; shift += 8) {
        for (int y = 0; y < height; ++y) {
            row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x)
                values[static_cast<std::size_t>(y) * width + x] = static_cast<float>((row[x] >> shift) & 0xff);
        }
        blurFloats(values, width, height, sizeX, sizeY, passes);
        for (int y = 0; y < height; ++y) {
            row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                const uint32_t sample = toSample(values[static_cast<std::size_t>(y) * width + x]);
                // Replaces this channel's byte alone, since the higher channels are still to be
                // read from the same pixels.
                row[x] = (row[x] & ~(0xffu << shift)) | (sample << shift);
            }
        }
    }
    // Rounding may leave a colour above its alpha; premultiplied pixels must not.
    for (int y = 0; y < height; ++y) {
        row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = row[x] >> 24;
            const uint32_t r = std::min((row[x] >> 16) & 0xff, alpha), g = std::min((row[x] >> 8) & 0xff, alpha),
                           b = std::min(row[x] & 0xff, alpha);
            row[x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    }
}

}  // namespace flash
