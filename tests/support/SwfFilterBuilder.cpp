/*
 * Encodes filter descriptions as SWF filter records. A builder writes its type number first, then
 * the fields in the order the format sets, so moving a line changes what a reader sees. Small
 * helpers fix the number formats, and the two tails hold the runs of fields that several filters
 * share. list() puts a count in front of finished records.
 */
#include "tests/support/SwfFilterBuilder.h"

#include "tests/support/SwfWriter.h"

#include <cmath>
#include <cstring>

namespace SwfFilterBuilder {

namespace {

void rgba(SwfBitWriter& w, const QColor& c)
{
    w.u8(static_cast<uint8_t>(c.red()));
    w.u8(static_cast<uint8_t>(c.green()));
    w.u8(static_cast<uint8_t>(c.blue()));
    w.u8(static_cast<uint8_t>(c.alpha()));
}

// 16.16 fixed point: 1.5 becomes 98304. The signed step keeps negative values in two's complement.
void fixed(SwfBitWriter& w, double value)
{
    w.u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * 65536.0))));
}

// 8.8 fixed point: a strength of 1 becomes 256, and values must stay below 128.
void fixed8(SwfBitWriter& w, double value)
{
    w.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 256.0))));
}

// Copies the bit pattern, since a cast would convert the value to an integer.
void f32(SwfBitWriter& w, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    w.u32(bits);
}

double radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// All colours come before all ratios, in the same stop order. A stop at 0.5 gets ratio 128, as
// 127.5 rounds up; the count must fit a byte.
void gradient(SwfBitWriter& w, const QGradientStops& stops)
{
    w.u8(static_cast<uint8_t>(stops.size()));
    for (const auto& stop : stops)
        rgba(w, stop.second);
    for (const auto& stop : stops)
        w.u8(static_cast<uint8_t>(std::lround(stop.first * 255)));
}

void bevelTail(SwfBitWriter& w, const Bevel& b)
{
    fixed(w, b.blurX);
    fixed(w, b.blurY);
    fixed(w, radians(b.angleDegrees));
    fixed(w, b.distance);
    fixed8(w, b.strength);
    w.ubits(b.inner, 1);
    w.ubits(b.knockout, 1);
    // The format's bit says the object is drawn, so hideObject goes in inverted.
    w.ubits(!b.hideObject, 1);
    w.ubits(b.onTop, 1);
    w.ubits(static_cast<uint32_t>(b.passes), 4);
}

// Ends in the middle of a byte, with three flags written. The caller must add five bits: a 5-bit
// pass count, or an on-top bit and a 4-bit count.
void glowTail(SwfBitWriter& w, const Shadow& s, bool withAngle)
{
    fixed(w, s.blurX);
    fixed(w, s.blurY);
    if (withAngle) {
        fixed(w, radians(s.angleDegrees));
        fixed(w, s.distance);
    }
    fixed8(w, s.strength);
    w.ubits(s.inner, 1);
    w.ubits(s.knockout, 1);
    w.ubits(!s.hideObject, 1);
}

}  // namespace

QByteArray dropShadow(const Shadow& s)
{
    SwfBitWriter w;
    w.u8(0);
    rgba(w, s.color);
    glowTail(w, s, true);
    w.ubits(static_cast<uint32_t>(s.passes), 5);
    return w.data();
}

QByteArray blur(double blurX, double blurY, int passes)
{
    SwfBitWriter w;
    w.u8(1);
    fixed(w, blurX);
    fixed(w, blurY);
    w.ubits(static_cast<uint32_t>(passes), 5);
    w.ubits(0, 3);
    return w.data();
}

QByteArray glow(const Shadow& s)
{
    SwfBitWriter w;
    w.u8(2);
    rgba(w, s.color);
    glowTail(w, s, false);
    w.ubits(static_cast<uint32_t>(s.passes), 5);
    return w.data();
}

QByteArray bevel(const Bevel& b)
{
    SwfBitWriter w;
    w.u8(3);
    rgba(w, b.shadow);
    rgba(w, b.highlight);
    bevelTail(w, b);
    return w.data();
}

QByteArray gradientGlow(const QGradientStops& stops, const Shadow& s)
{
    SwfBitWriter w;
    w.u8(4);
    gradient(w, stops);
    glowTail(w, s, true);
    w.ubits(0, 1);  // on top
    w.ubits(static_cast<uint32_t>(s.passes), 4);
    return w.data();
}

QByteArray gradientBevel(const QGradientStops& stops, const Bevel& b)
{
    SwfBitWriter w;
    w.u8(7);
    gradient(w, stops);
    bevelTail(w, b);
    return w.data();
}

QByteArray convolution(int columns, int rows, float divisor, float bias, const std::vector<float>& kernel,
                       const QColor& outside, bool clamp, bool preserveAlpha)
{
    SwfBitWriter w;
    w.u8(5);
    w.u8(static_cast<uint8_t>(columns));
    w.u8(static_cast<uint8_t>(rows));
    f32(w, divisor);
    f32(w, bias);
    // No kernel length is written: a reader takes columns * rows values, so a 3 by 3 kernel needs
    // nine.
    for (float k : kernel)
        f32(w, k);
    rgba(w, outside);
    w.u8(static_cast<uint8_t>((clamp ? 0x02 : 0) | (preserveAlpha ? 0x01 : 0)));
    return w.data();
}

QByteArray colorMatrix(const std::array<float, 20>& matrix)
{
    SwfBitWriter w;
    w.u8(6);
    for (float value : matrix)
        f32(w, value);
    return w.data();
}

QByteArray list(std::initializer_list<QByteArray> filters)
{
    // The count is one byte, so the list holds at most 255 filters.
    QByteArray out(1, static_cast<char>(filters.size()));
    for (const QByteArray& filter : filters)
        out += filter;
    return out;
}

}  // namespace SwfFilterBuilder
