/*
 * Describes filters as plain values and declares the functions that encode them. A caller fills a
 * Shadow or Bevel, or passes numbers directly, gets one record back for each filter, and hands the
 * records to list().
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QGradientStops>

#include <array>
#include <initializer_list>
#include <vector>

// FILTERLIST records for PlaceObject3 and DefineButton2 in render tests.
// Amounts are in stage pixels, angles in degrees.
namespace SwfFilterBuilder {

// passes shares a byte with the flags: at most 31 for dropShadow and glow, 15 for gradientGlow.
struct Shadow {
    QColor color = Qt::black;
    double blurX = 0, blurY = 0;
    double angleDegrees = 45, distance = 0;
    double strength = 1;
    bool inner = false, knockout = false, hideObject = false;
    int passes = 1;
};
// passes has four bits here, so at most 15.
struct Bevel {
    QColor shadow = Qt::black, highlight = Qt::white;
    double blurX = 0, blurY = 0;
    double angleDegrees = 45, distance = 4;
    double strength = 1;
    bool inner = true, knockout = false, hideObject = false, onTop = false;
    int passes = 1;
};

QByteArray dropShadow(const Shadow& shadow);
QByteArray blur(double blurX, double blurY, int passes);
// angleDegrees and distance are not written.
QByteArray glow(const Shadow& glow);
QByteArray bevel(const Bevel& bevel);
// The colours come from the stops; glow.color is not used.
QByteArray gradientGlow(const QGradientStops& stops, const Shadow& glow);
QByteArray gradientBevel(const QGradientStops& stops, const Bevel& bevel);
QByteArray convolution(int columns, int rows, float divisor, float bias, const std::vector<float>& kernel,
                       const QColor& outside, bool clamp, bool preserveAlpha);
QByteArray colorMatrix(const std::array<float, 20>& matrix);
// The FILTERLIST of `filters` in order.
QByteArray list(std::initializer_list<QByteArray> filters);

}  // namespace SwfFilterBuilder
