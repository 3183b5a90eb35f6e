#include "platform/flash/player/BitmapSurface.h"

#include "platform/flash/swf/BitmapMemory.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace flash {

std::shared_ptr<BitmapSurface> BitmapSurface::make(QSize size, bool transparent, BitmapMemory& memory)
{
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (size.isEmpty() || !memory.reserve(bytes))
        return nullptr;
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) {
        memory.release(bytes);
        return nullptr;
    }
    pixels.fill(Qt::transparent);
    std::shared_ptr<BitmapSurface> surface(new BitmapSurface(std::move(pixels), transparent, memory));
    surface->m_charged = bytes;
    return surface;
}

BitmapSurface::BitmapSurface(QImage pixels, bool transparent, BitmapMemory& memory)
    : m_pixels(std::move(pixels)), m_transparent(transparent), m_memory(&memory)
{
}

BitmapSurface::~BitmapSurface()
{
    dispose();
}

QImage& BitmapSurface::edit()
{
    ++m_version;
    return m_pixels;
}

void BitmapSurface::dispose()
{
    m_memory->release(m_charged);
    m_charged = 0;
    m_pixels = QImage();
    ++m_version;
}

QRgb BitmapSurface::stored(QRgb argb) const
{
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
        std::fill(line + inside.left(), line + inside.right() + 1, value);
    }
}

void BitmapSurface::copyPixels(const BitmapSurface& source, const QRect& area, QPoint to, bool merge)
{
    // Clip the source area to both pictures, moving the target with it.
    QRect from = area & source.rect();
    const QPoint shift = to - area.topLeft();
    from &= m_pixels.rect().translated(-shift);
    if (from.isEmpty())
        return;
    const QImage piece = source.pixels().copy(from);  // the source may be this surface
    const QPoint at = from.topLeft() + shift;
    QImage& image = edit();
    if (merge) {
        QPainter painter(&image);
        painter.drawImage(at, piece);
        return;
    }
    for (int y = 0; y < piece.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(piece.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < piece.width(); ++x)
            out[x] = m_transparent ? in[x] : qUnpremultiply(in[x]) | 0xFF000000u;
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
    if (old == value)
        return;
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

}  // namespace flash
