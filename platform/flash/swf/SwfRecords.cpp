/*
 * Decodes the small records that tags embed, each call advancing the caller's reader past one
 * record. The bit-packed ones align before and after, so they start and end on byte boundaries.
 * None reports an error: after reading past the end the values are filled with zeros, and the
 * caller has to check the reader's overrun flag.
 */
#include "platform/flash/swf/SwfRecords.h"

namespace flash {

QRectF readRect(SwfBitReader& reader)
{
    reader.align();
    const unsigned bits = reader.ubits(5);
    // Both x values precede the y values. A width of 0 yields an empty rectangle at the origin.
    const double xMin = reader.sbits(bits);
    const double xMax = reader.sbits(bits);
    const double yMin = reader.sbits(bits);
    const double yMax = reader.sbits(bits);
    reader.align();
    return QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
}

QTransform readMatrix(SwfBitReader& reader)
{
    reader.align();
    double scaleX = 1.0, scaleY = 1.0, skew0 = 0.0, skew1 = 0.0;
    if (reader.flag()) {
        const unsigned bits = reader.ubits(5);
        // Scale and skew are 16.16 fixed point, so a raw 65536 is 1.0, while the translation is a
        // plain integer. Absent pairs keep the identity values above.
        scaleX = reader.fbits(bits);
        scaleY = reader.fbits(bits);
    }
    if (reader.flag()) {
        const unsigned bits = reader.ubits(5);
        skew0 = reader.fbits(bits);
        skew1 = reader.fbits(bits);
    }
    const unsigned bits = reader.ubits(5);
    const double translateX = reader.sbits(bits);
    const double translateY = reader.sbits(bits);
    reader.align();
    // x' = scaleX * x + skew1 * y + tx;  y' = skew0 * x + scaleY * y + ty
    return QTransform(scaleX, skew0, skew1, scaleY, translateX, translateY);
}

ColorTransform readColorTransform(SwfBitReader& reader, bool withAlpha)
{
    reader.align();
    ColorTransform cx;
    const bool hasAdd = reader.flag();
    const bool hasMult = reader.flag();
    const unsigned bits = reader.ubits(4);
    const int channels = withAlpha ? 4 : 3;
    // Multipliers are stored before the added terms although their flag comes second. A raw 256
    // means 1.0; without alpha the fourth channel keeps its ColorTransform default.
    if (hasMult)
        for (int c = 0; c < channels; ++c)
            cx.mult[c] = static_cast<float>(reader.sbits(bits)) / 256.0f;
    if (hasAdd)
        for (int c = 0; c < channels; ++c)
            cx.add[c] = static_cast<float>(reader.sbits(bits));
    reader.align();
    return cx;
}

QColor readRgb(SwfBitReader& reader)
{
    // Separate statements fix the read order, which constructor arguments would not.
    const int r = reader.u8();
    const int g = reader.u8();
    const int b = reader.u8();
    return QColor(r, g, b);
}

QColor readRgba(SwfBitReader& reader)
{
    const int r = reader.u8();
    const int g = reader.u8();
    const int b = reader.u8();
    const int a = reader.u8();
    return QColor(r, g, b, a);
}

QString readString(SwfBitReader& reader, int swfVersion)
{
    const auto bytes = reader.cstring();
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    // The view excludes the NUL, so the size has to be passed along.
    const auto size = static_cast<qsizetype>(bytes.size());
    return swfVersion >= 6 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

}  // namespace flash
