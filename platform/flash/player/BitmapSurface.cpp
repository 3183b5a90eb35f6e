/*
 * Holds a bitmap's premultiplied pixels and changes them by pixel, rectangle, copy or flood fill,
 * while their byte count stays reserved in a shared BitmapMemory. Colours cross the interface
 * unpremultiplied and are converted on the way in and out. A change first checks that it touches
 * the bitmap at all, then takes the image through edit(), which counts the version up. Snapping an
 * attached bitmap is separate and only adjusts a transform.
 */
#include "platform/flash/player/BitmapSurface.h"

#include "platform/flash/swf/BitmapMemory.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flash {

std::shared_ptr<BitmapSurface> BitmapSurface::make(QSize size, bool transparent, BitmapMemory& memory)
{
    // Widened before multiplying, so that a large size cannot overflow an int.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (size.isEmpty() || !memory.reserve(bytes))
        return nullptr;
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) {
        // No surface exists yet whose destructor would return the reservation, so it is handed
        // back here.
        memory.release(bytes);
        return nullptr;
    }
    pixels.fill(Qt::transparent);
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<BitmapSurface> surface(new BitmapSurface(std::move(pixels), transparent, memory));
    surface->m_charged = bytes;
    return surface;
}

// Keeps only a pointer to the memory account, which must outlive the surface because the
// destructor releases into it.
BitmapSurface::BitmapSurface(QImage pixels, bool transparent, BitmapMemory& memory)
    : m_pixels(std::move(pixels)), m_transparent(transparent), m_memory(&memory)
{
}

BitmapSurface::~BitmapSurface()
{
    dispose();
}

// The version rises when the image is handed out, not when it is written, so a caller drawing
// again later must call this again.
QImage& BitmapSurface::edit()
{
    ++m_version;
    return m_pixels;
}

void BitmapSurface::dispose()
{
    // Zeroing the charge makes a second call, such as the destructor's, release 0 bytes.
    m_memory->release(m_charged);
    m_charged = 0;
    m_pixels = QImage();
    ++m_version;
}

QRgb BitmapSurface::stored(QRgb argb) const
{
    // Alpha is forced before premultiplying, or the colour would be lost: 0x00FF0000 becomes
    // 0xFFFF0000 on an opaque surface and 0 on a transparent one.
    return qPremultiply(m_transparent ? argb : argb | 0xFF000000u);
}

QRgb BitmapSurface::pixel32(int x, int y) const
{
    if (!m_pixels.rect().contains(x, y))
        return 0;
    return qUnpremultiply(reinterpret_cast<const QRgb*>(m_pixels.constScanLine(y))[x]);
}

void BitmapSurface::setPixel32(int x, int y, QRgb argb)
{
    if (!m_pixels.rect().contains(x, y))
        return;
    reinterpret_cast<QRgb*>(edit().scanLine(y))[x] = stored(argb);
}

void BitmapSurface::fillRect(const QRect& area, QRgb argb)
{
    const QRect inside = area & m_pixels.rect();
    if (inside.isEmpty())
        return;
    const QRgb value = stored(argb);
    QImage& image = edit();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // QRect::right() is the last column inside, hence the + 1: left 2 and width 3 give right 4
        // and fill columns 2 to 4.
        std::fill(line + inside.left(), line + inside.right() + 1, value);
    }
}

namespace {

// Premultiplied `pixel` under a further alpha of `alpha` / 255.
QRgb withAlphaScaled(QRgb pixel, int alpha)
{
    const auto scale = [alpha](int channel) { return (channel * alpha + 127) / 255; };
    return qRgba(scale(qRed(pixel)), scale(qGreen(pixel)), scale(qBlue(pixel)), scale(qAlpha(pixel)));
}

// Premultiplied `top` drawn over premultiplied `bottom`.
QRgb over(QRgb bottom, QRgb top)
{
    // Half-transparent red 0x80800000 over opaque white keeps 127 of 255: red is 128 + 127 = 255,
    // green 0 + 127.
    const int keep = 255 - qAlpha(top);
    const auto mix = [keep](int t, int b) { return t + (b * keep + 127) / 255; };
    return qRgba(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)),
                 mix(qAlpha(top), qAlpha(bottom)));
}

}  // namespace

void BitmapSurface::copyPixels(const BitmapSurface& source, const QRect& area, QPoint to, bool merge,
                               const BitmapSurface* alpha, QPoint alphaAt)
{
    // The Flash Player copies a source's own alpha over itself as a plain copy.
    if (alpha == &source && alphaAt == area.topLeft())
        alpha = nullptr;
    // An opaque or disposed alpha bitmap neither scales nor clips, but its presence still counts
    // in drawOver below.
    const bool masked = alpha && alpha->transparent() && !alpha->pixels().isNull();
    // Clip the source area to the pictures, moving the target with it.
    const QPoint shift = to - area.topLeft();
    // All clipping is done in source coordinates. Copying from (10, 0) to (0, 0) gives a shift of
    // (-10, 0), so the target's column 0 lies at source column 10.
    QRect from = area & source.rect() & m_pixels.rect().translated(-shift);
    const QPoint toMask = alphaAt - area.topLeft();
    if (masked)
        from &= alpha->rect().translated(-toMask);
    if (from.isEmpty())
        return;
    // Copies first: the source and the alpha bitmap may be this surface.
    const QImage piece = source.pixels().copy(from);
    const QImage mask = masked ? alpha->pixels().copy(from.translated(toMask)) : QImage();
    // With an alpha bitmap, pixels are replaced only on a transparent surface without merge.
    // Without one, an opaque source also replaces on an opaque surface.
    const bool drawOver = alpha ? merge || !m_transparent : merge || (source.transparent() && !m_transparent);
    const QPoint at = from.topLeft() + shift;
    QImage& image = edit();
    for (int y = 0; y < piece.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(piece.constScanLine(y));
        const auto* scale = masked ? reinterpret_cast<const QRgb*>(mask.constScanLine(y)) : nullptr;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < piece.width(); ++x) {
            const QRgb pixel = scale ? withAlphaScaled(in[x], qAlpha(scale[x])) : in[x];
            out[x] = drawOver ? over(out[x], pixel) : pixel;
            if (!m_transparent)
                out[x] |= 0xFF000000u;
        }
    }
}

void BitmapSurface::floodFill(int x, int y, QRgb argb)
{
    if (!m_pixels.rect().contains(x, y))
        return;
    QImage& image = edit();
    const QRgb value = stored(argb);
    const auto at = [&image](int px, int py) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(py))[px]; };
    const QRgb old = at(x, y);
    // Filled pixels are recognised only by no longer having the old colour, so filling with the
    // same colour would never end.
    if (old == value)
        return;
    // An explicit stack keeps large areas from exhausting the call stack. Neighbours are pushed
    // unchecked, and those outside or already filled are dropped when popped.
    std::vector<QPoint> pending{{x, y}};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!image.rect().contains(p) || at(p.x(), p.y()) != old)
            continue;
        at(p.x(), p.y()) = value;
        pending.insert(pending.end(), {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
    }
}

QTransform AttachedBitmap::snapped(const QTransform& toDevice) const
{
    const auto nearOne = [](double scale) { return std::abs(scale - 1.0) <= 0.001; };
    const double x = std::round(toDevice.dx()), y = std::round(toDevice.dy());
    switch (snapping) {
    case Snapping::Never:
        return toDevice;
    case Snapping::Always:
        return QTransform(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), x, y);
    case Snapping::Auto:
        break;
    }
    const bool unturned = toDevice.m12() == 0.0 && toDevice.m21() == 0.0;
    if (!unturned || !nearOne(toDevice.m11()) || !nearOne(toDevice.m22()))
        return toDevice;
    // A scale of 1.0005 with an offset of 10.4 becomes a plain move by 10.
    return QTransform::fromTranslate(x, y);
}

}  // namespace flash
