/*
 * Applies a per-channel multiply and add to single colours and to whole images, and folds nested
 * transforms into one. then() composes from the inside out, isIdentity() and isAlphaOnly() tell
 * when per-pixel work can be avoided, and both apply() overloads round and limit their results
 * through clampChannel().
 */
#include "platform/flash/swf/ColorTransform.h"

#include <algorithm>

namespace flash {

namespace {

// Clamps before the conversion, which is undefined for values past the int range.
int clampChannel(float value)
{
    // Written as a negated comparison so that NaN also gives 0 instead of reaching the cast.
    if (!(value > 0.0f))
        return 0;
    // Adding 0.5 before the cut rounds to nearest: 127.6 becomes 128.
    return value >= 255.0f ? 255 : static_cast<int>(value + 0.5f);
}

// Clips nested deep enough multiply their factors past the float range; these
// bounds keep the arithmetic finite, and a channel that reaches them is
// saturated long before.
constexpr float kMultLimit = 1e6f;
constexpr float kAddLimit = 1e9f;

}  // namespace

bool ColorTransform::isIdentity() const
{
    return isAlphaOnly() && mult[3] == 1.0f;
}

bool ColorTransform::isAlphaOnly() const
{
    return mult[0] == 1.0f && mult[1] == 1.0f && mult[2] == 1.0f && add[0] == 0.0f && add[1] == 0.0f
        && add[2] == 0.0f && add[3] == 0.0f;
}

QColor ColorTransform::apply(const QColor& color) const
{
    const float in[4] = {static_cast<float>(color.red()), static_cast<float>(color.green()),
                         static_cast<float>(color.blue()), static_cast<float>(color.alpha())};
    int out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = clampChannel(in[c] * mult[c] + add[c]);
    return QColor(out[0], out[1], out[2], out[3]);
}

ColorTransform ColorTransform::then(const ColorTransform& outer) const
{
    ColorTransform combined;
    for (int c = 0; c < 4; ++c) {
        combined.mult[c] = std::clamp(mult[c] * outer.mult[c], -kMultLimit, kMultLimit);
        // The inner add is scaled by the outer multiplier as well: add 20 inside an outer mult
        // 0.5, add 10 gives 20 * 0.5 + 10 = 20.
        combined.add[c] = std::clamp(add[c] * outer.mult[c] + outer.add[c], -kAddLimit, kAddLimit);
    }
    return combined;
}

QImage ColorTransform::apply(const QImage& premultiplied) const
{
    // The transform is meant for straight colour, so alpha is divided out here and multiplied back
    // in at the end, with the new alpha.
    QImage result = premultiplied.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(clampChannel(qRed(p) * mult[0] + add[0]), clampChannel(qGreen(p) * mult[1] + add[1]),
                            clampChannel(qBlue(p) * mult[2] + add[2]), clampChannel(qAlpha(p) * mult[3] + add[3]));
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool ColorTransform::operator==(const ColorTransform& other) const
{
    return std::equal(mult, mult + 4, other.mult) && std::equal(add, add + 4, other.add);
}

}  // namespace flash
