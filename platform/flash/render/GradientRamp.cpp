/*
 * Turns gradient stops into a 256-entry colour table in one forward pass over the sorted stops,
 * and returns an all-zero table when there are none.
 */
#include "platform/flash/render/GradientRamp.h"

#include <algorithm>
#include <cmath>

namespace flash {

GradientRamp gradientRamp(const QGradientStops& unordered)
{
    GradientRamp ramp{};
    if (unordered.isEmpty())
        return ramp;
    QGradientStops stops = unordered;
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t next = 0;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        // Stops at or before t are passed for good, since t only grows. With two stops at 0.5, i =
        // 127 still blends towards the first of them and i = 128 already blends from the second.
        while (next < static_cast<size_t>(stops.size()) && stops[static_cast<qsizetype>(next)].first <= t)
            ++next;
        QColor color;
        if (next == 0) {
            color = stops.front().second;
        } else if (next == static_cast<size_t>(stops.size())) {
            color = stops.back().second;
        } else {
            const auto& [from, a] = stops[static_cast<qsizetype>(next - 1)];
            const auto& [to, b] = stops[static_cast<qsizetype>(next)];
            const double f = to > from ? (t - from) / (to - from) : 1.0;
            const auto mix = [f](double x, double y) { return x + (y - x) * f; };
            color = QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                                     mix(a.alphaF(), b.alphaF()));
        }
        // The blend runs on unpremultiplied channels, so premultiplying has to come last.
        ramp[static_cast<size_t>(i)] = qPremultiply(color.rgba());
    }
    return ramp;
}

}  // namespace flash
