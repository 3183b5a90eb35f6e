#pragma once

#include <QGradientStops>
#include <QRgb>

#include <array>

namespace flash {

// A gradient sampled at 256 ratios, premultiplied: stops in any order (sorted
// stably, so repeated ratios make a hard edge), the first and last colours
// held beyond the outermost stops.
using GradientRamp = std::array<QRgb, 256>;
GradientRamp gradientRamp(const QGradientStops& stops);

}  // namespace flash
