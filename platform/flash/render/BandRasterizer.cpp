#include "platform/flash/render/BandRasterizer.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace flash {

namespace {

// The rows of `band` of `bands` in a picture of `size`.
QRect bandRect(int band, int bands, QSize size)
{
    const int top = size.height() * band / bands;
    const int bottom = size.height() * (band + 1) / bands;
    return QRect(0, top, size.width(), bottom - top);
}

}  // namespace

BandRasterizer::BandRasterizer(int bands) : m_bands(bands > 0 ? bands : std::max(1, QThread::idealThreadCount())) {}

void BandRasterizer::paint(QImage& image, int bands,
                           const std::function<void(QPainter& painter, int band)>& paint) const
{
    bands = std::clamp(bands, 1, m_bands);
    if (image.isNull())
        return;
    // Each band paints through an image of its own over the same pixels, so
    // that no painter detaches or locks the shared one.
    uchar* const pixels = image.bits();
    const QSize size = image.size();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const QImage::Format format = image.format();
    QSemaphore done;
    for (int band = 0; band < bands; ++band) {
        const QRect rows = bandRect(band, bands, size);
        QThreadPool::globalInstance()->start([&, band, rows] {
            if (!rows.isEmpty()) {
                QImage view(pixels, size.width(), size.height(), bytesPerLine, format);
                QPainter painter(&view);
                painter.setClipRect(rows);
                paint(painter, band);
            }
            done.release();
        });
    }
    done.acquire(bands);
}

}  // namespace flash
