#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <memory>

namespace flash {

class BitmapMemory;

// The pixels of a script's BitmapData, kept premultiplied as the Flash Player
// keeps them (a colour under a low alpha loses precision), and charged to the
// movie's bitmap memory for as long as they live. Every change counts up the
// version, so what shows the pixels knows to draw them again.
class BitmapSurface {
public:
    static constexpr int kMaxSide = 2880;

    // Null when the movie's bitmap memory has no room for the pixels.
    static std::shared_ptr<BitmapSurface> make(QSize size, bool transparent, BitmapMemory& memory);
    BitmapSurface(const BitmapSurface&) = delete;
    BitmapSurface& operator=(const BitmapSurface&) = delete;
    ~BitmapSurface();

    QSize size() const { return m_pixels.size(); }
    QRect rect() const { return m_pixels.rect(); }
    bool transparent() const { return m_transparent; }
    uint64_t version() const { return m_version; }
    // Format_ARGB32_Premultiplied; null once disposed.
    const QImage& pixels() const { return m_pixels; }
    // For a change through QPainter or by hand; counts as a change.
    QImage& edit();
    // Gives the pixels and their memory back; the surface is then empty.
    void dispose();

    // Unpremultiplied ARGB; 0 outside.
    QRgb pixel32(int x, int y) const;
    // `argb` unpremultiplied; an opaque surface keeps its alpha at 255.
    void setPixel32(int x, int y, QRgb argb);
    void fillRect(const QRect& area, QRgb argb);
    // `area` of `source` (which may be this surface) to `to`, drawn over what
    // is there with `merge` (and a transparent source always over an opaque
    // surface), else replacing it. A transparent `alpha` bitmap, read from
    // `alphaAt` on, scales the source's alpha, and only what it covers is copied.
    void copyPixels(const BitmapSurface& source, const QRect& area, QPoint to, bool merge,
                    const BitmapSurface* alpha = nullptr, QPoint alphaAt = {});
    // The 4-connected area of the colour at (x, y) becomes `argb`.
    void floodFill(int x, int y, QRgb argb);

private:
    BitmapSurface(QImage pixels, bool transparent, BitmapMemory& memory);
    QRgb stored(QRgb argb) const;

    QImage m_pixels;
    bool m_transparent;
    BitmapMemory* m_memory;
    qint64 m_charged = 0;
    uint64_t m_version = 0;
};

// A BitmapData shown by a clip (attachBitmap).
struct AttachedBitmap {
    enum class Snapping { Auto, Always, Never };

    std::shared_ptr<BitmapSurface> surface;
    Snapping snapping = Snapping::Auto;
    bool smoothing = false;

    // Where the bitmap is drawn, `toDevice` (its pixels to device pixels) moved
    // to whole device pixels: always, or (Auto) when it is drawn unturned at
    // 99.9 % to 100.1 %, which then becomes exactly 100 %.
    QTransform snapped(const QTransform& toDevice) const;
};

}  // namespace flash
