/*
 * Works on the pixels of an object's layer in place, through helpers for premultiplied colour. For
 * shadows, glows and bevels the object's alpha is lifted into a plane of samples, blurred, shifted
 * and coloured into a separate effect buffer, and compose() then merges that buffer with the
 * untouched object. Plain blurs, colour matrices and convolutions rewrite the pixels directly. The
 * caller sizes the image with reach() before apply(), since nothing here enlarges it and whatever
 * spreads past its edge is lost. The helpers rely on apply() having brought the image to
 * premultiplied ARGB first.
 */
#include "platform/flash/render/FilterPainter.h"

#include "platform/flash/render/BoxBlur.h"
#include "platform/flash/render/GradientRamp.h"

#include <algorithm>
#include <cmath>

namespace flash {

namespace {

// Filters larger than this are damage, not art: the Flash Player stops at 255.
constexpr double kMaxBlur = 255.0;

// A shift in whole device pixels, positive to the right and down.
struct Offset {
    int x = 0, y = 0;
};

// The filter's blur box, in device pixels.
QPointF blurSize(const Filter& filter, QPointF viewScale)
{
    // The limit applies before scaling, so it holds in stage pixels: a blur of 300 at a view scale
    // of 2 gives 255 * 2 = 510 device pixels. A negative blur counts as none.
    return {std::clamp(filter.blurX, 0.0, kMaxBlur) * viewScale.x(), std::clamp(filter.blurY, 0.0, kMaxBlur) * viewScale.y()};
}

Offset offsetOf(const Filter& filter, QPointF viewScale, double share = 1.0)
{
    // `share` takes part of the distance; bevels pass 0.5. With an angle of 0, a distance of 10
    // and a scale of 2, the full offset is (20, 0) and the half one (10, 0). The angle is in
    // radians.
    const double distance = std::clamp(filter.distance, -4096.0, 4096.0) * share;
    return {static_cast<int>(std::lround(std::cos(filter.angle) * distance * viewScale.x())),
            static_cast<int>(std::lround(std::sin(filter.angle) * distance * viewScale.y()))};
}

bool isShadowLike(Filter::Kind kind)
{
    return kind == Filter::Kind::DropShadow || kind == Filter::Kind::Glow || kind == Filter::Kind::GradientGlow;
}

bool isBevel(Filter::Kind kind)
{
    return kind == Filter::Kind::Bevel || kind == Filter::Kind::GradientBevel;
}

uint8_t clampSample(double value)
{
    // Rounds first and clamps afterwards, so strengths above 1 saturate rather than wrap: 150 * 2
    // = 300 becomes 255, and negative values become 0.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

QRgb scaled(QRgb premultiplied, int by)  // by in 0..255
{
    // Adding 127 rounds the division to nearest, so `by` = 255 returns the channel unchanged.
    // Alpha is scaled along with the colours, which keeps the result validly premultiplied.
    const auto channel = [by](int c) { return (c * by + 127) / 255; };
    return qRgba(channel(qRed(premultiplied)), channel(qGreen(premultiplied)), channel(qBlue(premultiplied)),
                 channel(qAlpha(premultiplied)));
}

QRgb plus(QRgb a, QRgb b)
{
    // Saturates each channel. As no colour exceeds its alpha in either operand, none does in the
    // sum.
    return qRgba(std::min(255, qRed(a) + qRed(b)), std::min(255, qGreen(a) + qGreen(b)), std::min(255, qBlue(a) + qBlue(b)),
                 std::min(255, qAlpha(a) + qAlpha(b)));
}

// `top` over `bottom`, both premultiplied.
QRgb over(QRgb top, QRgb bottom)
{
    return plus(top, scaled(bottom, 255 - qAlpha(top)));
}

SamplePlane alphaOf(const QImage& image, bool inverted)
{
    // Inverted, the plane is full where the object is absent; blurring that lets the surroundings
    // bleed inwards, which is how an inner shadow or glow arises.
    SamplePlane plane(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            plane.samples[static_cast<size_t>(y) * plane.width + x] =
                static_cast<uint8_t>(inverted ? 255 - qAlpha(row[x]) : qAlpha(row[x]));
    }
    return plane;
}

// `plane` moved by `offset`; what moves in from outside is `outside`.
SamplePlane shifted(const SamplePlane& plane, Offset offset, uint8_t outside)
{
    if (offset.x == 0 && offset.y == 0)
        return plane;
    SamplePlane out(plane.width, plane.height);
    for (int y = 0; y < plane.height; ++y)
        for (int x = 0; x < plane.width; ++x) {
            // Each target pixel looks back to where its value came from: with offset.x = 3, pixel
            // 10 reads pixel 7, so the content moves right.
            const int sx = x - offset.x, sy = y - offset.y;
            const bool inside = sx >= 0 && sy >= 0 && sx < plane.width && sy < plane.height;
            out.samples[static_cast<size_t>(y) * plane.width + x] = inside ? plane.at(sx, sy) : outside;
        }
    return out;
}

// Colours the effect's strength at each pixel: one colour, or a gradient indexed by it.
class EffectColor {
public:
    explicit EffectColor(const Filter& filter)
    {
        // Only the two gradient kinds look colours up in the ramp. The others scale one colour,
        // premultiplied beforehand so that scaled() can fade it as a whole.
        m_gradient = filter.kind == Filter::Kind::GradientGlow || filter.kind == Filter::Kind::GradientBevel;
        if (m_gradient)
            m_ramp = gradientRamp(filter.gradient);
        else
            m_solid = qPremultiply(filter.color.rgba());
    }
    QRgb at(uint8_t value) const { return m_gradient ? m_ramp[value] : scaled(m_solid, value); }

private:
    bool m_gradient = false;
    GradientRamp m_ramp{};
    QRgb m_solid = 0;
};

// Puts the effect and the object together as the filter's flags ask. An
// inner effect is already limited to the object; `under` draws an outer one
// beneath the object.
void compose(QImage& image, const std::vector<QRgb>& effect, const Filter& filter, bool under)
{
    // Knockout hides the object even when the filter asks for the source to be composited.
    const bool effectOnly = filter.knockout || !filter.compositeSource;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QRgb* fx = effect.data() + static_cast<size_t>(y) * image.width();
        for (int x = 0; x < image.width(); ++x) {
            // Read before the row is overwritten, as the object and the result share the same
            // pixels.
            const QRgb source = row[x];
            if (filter.knockout && under)
                row[x] = scaled(fx[x], 255 - qAlpha(source));  // the effect with the object cut out
            else if (effectOnly)
                row[x] = fx[x];
            else
                row[x] = under ? over(source, fx[x]) : over(fx[x], source);
        }
    }
}

void applyShadow(QImage& image, const Filter& filter, QPointF viewScale)
{
    const QPointF blur = blurSize(filter, viewScale);
    // Blurring comes before the shift and strength after both, so strength amplifies the already
    // softened edge.
    SamplePlane plane = alphaOf(image, filter.inner);
    boxBlur(plane, blur.x(), blur.y(), filter.passes);
    // Only a drop shadow moves; both glow kinds stay centred whatever distance they carry, and
    // reach() makes the same distinction.
    const Offset offset = filter.kind == Filter::Kind::DropShadow ? offsetOf(filter, viewScale) : Offset{};
    // What shifts in from beyond the image lies outside the object: 0 in the plain plane, 255 in
    // the inverted one. With 0, an inner shadow would have a gap along that side.
    plane = shifted(plane, offset, filter.inner ? 255 : 0);
    const EffectColor color(filter);
    std::vector<QRgb> effect(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const size_t i = static_cast<size_t>(y) * image.width() + x;
            QRgb value = color.at(clampSample(plane.samples[i] * filter.strength));
            // Limits the inner effect to the object, in proportion to its alpha at soft edges. The
            // rows still hold the original object here, because compose() runs only after the
            // loop.
            if (filter.inner)
                value = scaled(value, qAlpha(row[x]));
            effect[i] = value;
        }
    }
    compose(image, effect, filter, !filter.inner);
}

void applyBevel(QImage& image, const Filter& filter, QPointF viewScale)
{
    const QPointF blur = blurSize(filter, viewScale);
    SamplePlane plane = alphaOf(image, false);
    boxBlur(plane, blur.x(), blur.y(), filter.passes);
    // Each copy moves by half the distance in opposite directions, so together they are the full
    // distance apart.
    const Offset half = offsetOf(filter, viewScale, 0.5);
    const SamplePlane towardLight = shifted(plane, half, 0);            // the blurred alpha at p - offset
    const SamplePlane awayFromLight = shifted(plane, {-half.x, -half.y}, 0);  // at p + offset
    // `onTop` wins over `inner`: the effect then covers both sides of the edge and is not limited
    // by the object's alpha.
    const bool full = filter.onTop;
    const bool inner = filter.inner && !full;
    const EffectColor gradient(filter);
    const QRgb highlight = qPremultiply(filter.highlight.rgba()), shadow = qPremultiply(filter.color.rgba());
    std::vector<QRgb> effect(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const size_t i = static_cast<size_t>(y) * image.width() + x;
            // At an object's left edge with an angle of 0, the sample at p + offset lies inside
            // and the one at p - offset outside, so the difference is positive and the edge is
            // lit; at the right edge it is negative and dark. Clamping both signs leaves at least
            // one of the two at 0.
            const double difference = (double(awayFromLight.samples[i]) - towardLight.samples[i]) * filter.strength;
            const uint8_t lit = clampSample(difference), dark = clampSample(-difference);
            // The gradient runs from full highlight to full shadow: lit = 255 gives index 0, dark
            // = 255 gives 255, and a flat area, where both are 0, gives 127.5, rounded to 128.
            QRgb value = filter.kind == Filter::Kind::GradientBevel
                             ? gradient.at(clampSample(127.5 + (dark - lit) / 2.0))
                             : plus(scaled(highlight, lit), scaled(shadow, dark));
            if (inner)
                value = scaled(value, qAlpha(row[x]));
            else if (!full)
                value = scaled(value, 255 - qAlpha(row[x]));
            effect[i] = value;
        }
    }
    compose(image, effect, filter, !inner && !full);
}

void applyColorMatrix(QImage& image, const std::array<float, 20>& m)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The matrix acts on straight colour, so the alpha is divided out here and multiplied
            // back in at the end.
            const QRgb c = qUnpremultiply(row[x]);
            const float in[4] = {float(qRed(c)), float(qGreen(c)), float(qBlue(c)), float(qAlpha(c))};
            uint8_t out[4];
            for (int r = 0; r < 4; ++r) {
                // Each output channel has a row of five values: four factors and an offset on the
                // 0..255 scale. A row of 1, 0, 0, 0, 50 turns a red of 220 into 270, clamped to
                // 255. Offsets also reach fully transparent pixels, so one in the alpha row can
                // make the empty margin visible.
                const float* k = &m[static_cast<size_t>(r) * 5];
                out[r] = clampSample(k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4]);
            }
            row[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
        }
    }
}

void applyConvolution(QImage& image, const Filter& filter)
{
    // A kernel whose size does not match its dimensions leaves the image as it was. The signs are
    // tested first, because the product is compared as an unsigned size.
    if (filter.matrixX <= 0 || filter.matrixY <= 0
        || filter.kernel.size() != static_cast<size_t>(filter.matrixX) * filter.matrixY)
        return;
    // A separate copy in straight colour: the loop overwrites `image` while neighbouring pixels
    // still need the old values.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb outside = filter.color.rgba();
    const float divisor = filter.divisor == 0.0f ? 1.0f : filter.divisor;
    const int w = source.width(), h = source.height();
    const auto sample = [&](int x, int y) -> QRgb {
        if (x >= 0 && y >= 0 && x < w && y < h)
            return source.pixel(x, y);
        // Beyond the edge, either the nearest edge pixel is repeated or the filter's colour stands
        // in.
        return filter.clamp ? source.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)) : outside;
    };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int ky = 0; ky < filter.matrixY; ++ky)
                for (int kx = 0; kx < filter.matrixX; ++kx) {
                    const float k = filter.kernel[static_cast<size_t>(ky) * filter.matrixX + kx];
                    // Centres the kernel on the pixel: a width of 3 covers -1 to 1, a width of 4
                    // covers -2 to 1. These are device pixels, as the view scale plays no part.
                    const QRgb c = sample(x + kx - filter.matrixX / 2, y + ky - filter.matrixY / 2);
                    sum[0] += k * qRed(c);
                    sum[1] += k * qGreen(c);
                    sum[2] += k * qBlue(c);
                    sum[3] += k * qAlpha(c);
                }
            const auto channel = [&](int i) { return clampSample(sum[i] / divisor + filter.bias); };
            const int alpha = filter.preserveAlpha ? qAlpha(source.pixel(x, y)) : channel(3);
            row[x] = qPremultiply(qRgba(channel(0), channel(1), channel(2), alpha));
        }
    }
}

}  // namespace

QMargins FilterPainter::reach(const FilterList& filters, QPointF viewScale)
{
    // The margins add up because each filter works on the output of the one before and can spread
    // it further.
    QMargins total;
    for (const Filter& filter : filters) {
        if (filter.kind == Filter::Kind::ColorMatrix)
            continue;
        if (filter.kind == Filter::Kind::Convolution) {
            total += QMargins(filter.matrixX / 2, filter.matrixY / 2, filter.matrixX / 2, filter.matrixY / 2);
            continue;
        }
        const QPointF blur = blurSize(filter, viewScale);
        // Each pass spreads by half the box: a blur of 4 over 3 passes gives 6, plus 1 for
        // rounding, so 7.
        const int bx = static_cast<int>(std::ceil(blur.x() / 2.0 * std::max(filter.passes, 1))) + 1;
        const int by = static_cast<int>(std::ceil(blur.y() / 2.0 * std::max(filter.passes, 1))) + 1;
        const Offset offset = filter.kind == Filter::Kind::Glow || filter.kind == Filter::Kind::GradientGlow
                                  ? Offset{}
                                  : offsetOf(filter, viewScale);
        // An offset widens only the side it points to: with bx = 7 and offset.x = 5, the left
        // margin stays 7 and the right becomes 12.
        total += QMargins(bx + std::max(0, -offset.x), by + std::max(0, -offset.y), bx + std::max(0, offset.x),
                          by + std::max(0, offset.y));
    }
    return total;
}

void FilterPainter::apply(QImage& image, const FilterList& filters, QPointF viewScale)
{
    for (const Filter& filter : filters)
        apply(image, filter, viewScale);
}

void FilterPainter::apply(QImage& image, const Filter& filter, QPointF viewScale)
{
    if (image.isNull())
        return;
    // The helpers read rows as 32-bit premultiplied pixels, so any other format has to be
    // converted before they run.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (filter.kind == Filter::Kind::Blur) {
        const QPointF blur = blurSize(filter, viewScale);
        // The stride is passed in pixels, hence the division of the byte count by 4.
        boxBlurPixels(reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                      static_cast<int>(image.bytesPerLine() / 4), blur.x(), blur.y(), filter.passes);
    } else if (isShadowLike(filter.kind)) {
        applyShadow(image, filter, viewScale);
    } else if (isBevel(filter.kind)) {
        applyBevel(image, filter, viewScale);
    } else if (filter.kind == Filter::Kind::ColorMatrix) {
        applyColorMatrix(image, filter.matrix);
    } else if (filter.kind == Filter::Kind::Convolution) {
        applyConvolution(image, filter);
    }
}

}  // namespace flash
