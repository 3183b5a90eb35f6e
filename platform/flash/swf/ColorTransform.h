#pragma once

#include <QColor>
#include <QImage>

namespace flash {

// A CXFORM: each channel becomes channel * mult + add (add in 0..255 units).
struct ColorTransform {
    float mult[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha
    float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    bool isIdentity() const;
    // Only the alpha multiplier differs from identity: drawable as painter opacity.
    bool isAlphaOnly() const;
    QColor apply(const QColor& color) const;
    // The transform that applies `this` first and then `outer`.
    ColorTransform then(const ColorTransform& outer) const;
    // A copy of a premultiplied image with the transform applied to every pixel.
    QImage apply(const QImage& premultiplied) const;

    bool operator==(const ColorTransform& other) const;
};

}  // namespace flash
