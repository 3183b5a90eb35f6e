/*
 * Holds one decoded subpicture as raw pixel codes and draws it over the video picture. show()
 * replaces the picture and sets its display time, paint() checks that time and scales, and
 * composed() recolours the highlighted button on each paint. Keeping codes instead of finished
 * colours lets the highlight move without decoding again. The highlight is kept apart from the
 * picture: neither show() nor clear() removes it.
 */
#include "platform/dvd/SubpictureOverlay.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QPainter>

#include <algorithm>

namespace dvd {

namespace {

QRgb rgbOf(quint32 yCrCb)
{
    const double y = (yCrCb >> 16) & 0xFF;
    const double cr = ((yCrCb >> 8) & 0xFF) - 128.0;
    const double cb = (yCrCb & 0xFF) - 128.0;
    const auto clamp = [](double v) { return std::clamp(int(v + 0.5), 0, 255); };
    // YCrCb to RGB with the BT.601 factors, y taken as full range: 0x00108080 has no colour
    // difference and gives grey 16.
    return qRgb(clamp(y + 1.402 * cr), clamp(y - 0.344 * cb - 0.714 * cr), clamp(y + 1.772 * cb));
}

}  // namespace

void SubpictureOverlay::setColourTable(const std::array<quint32, 16>& yCrCb)
{
    for (size_t i = 0; i < yCrCb.size(); ++i)
        m_colours[i] = rgbOf(yCrCb[i]);
}

void SubpictureOverlay::show(const AVSubtitle* subtitle, qint64 pts)
{
    // Cleared first, so a unit without a usable bitmap leaves nothing on screen.
    clear();
    if (subtitle->num_rects == 0)
        return;
    const AVSubtitleRect* rect = subtitle->rects[0];
    if (rect->type != SUBTITLE_BITMAP || rect->w <= 0 || rect->h <= 0)
        return;
    m_codes = QImage(rect->w, rect->h, QImage::Format_Indexed8);
    QList<QRgb> table;
    const auto* palette = reinterpret_cast<const quint32*>(rect->data[1]);
    // At least four entries, so codes 0 to 3 all have a colour; the ones the decoder lacks are
    // transparent.
    for (int i = 0; i < std::max(rect->nb_colors, 4); ++i)
        table.append(i < rect->nb_colors ? palette[i] : 0);
    m_codes.setColorTable(table);
    // Copied row by row, since the two images may pad their rows differently.
    for (int y = 0; y < rect->h; ++y)
        std::copy_n(rect->data[0] + y * rect->linesize[0], rect->w, m_codes.scanLine(y));
    m_origin = QPoint(rect->x, rect->y);
    // Milliseconds to 90 kHz ticks: 500 ms are 45000.
    m_start = pts + qint64(subtitle->start_display_time) * 90;
    m_end = subtitle->end_display_time > 0 && subtitle->end_display_time != UINT32_MAX
                ? pts + qint64(subtitle->end_display_time) * 90
                : -1;
    m_forced = rect->flags & AV_SUBTITLE_FLAG_FORCED;
}

void SubpictureOverlay::clear()
{
    m_codes = QImage();
    m_forced = false;
}

QImage SubpictureOverlay::composed() const
{
    QImage picture = m_codes.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_highlight)
        return picture;
    // The highlight is in picture coordinates, the codes start at m_origin; clipping keeps the
    // loops inside both images.
    const QRect area = m_highlight->area.translated(-m_origin).intersected(picture.rect());
    std::array<QRgb, 4> colours;
    for (int i = 0; i < 4; ++i) {
        const QRgb rgb = m_colours[size_t(m_highlight->colours[i] & 15)];
        // Spreads 0..15 over 0..255, as 15 * 17 = 255.
        const int alpha = (m_highlight->contrasts[i] & 15) * 17;
        colours[size_t(i)] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha));
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint8* codes = m_codes.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            out[x] = colours[codes[x] & 3];
    }
    return picture;
}

void SubpictureOverlay::paint(QImage& image, const PictureGeometry& geometry, qint64 pts, bool showAll) const
{
    if (m_codes.isNull() || !(showAll || m_forced) || pts < m_start || (m_end >= 0 && pts >= m_end))
        return;
    const QRect& source = geometry.source;
    const QRect& target = geometry.target;
    const double sx = double(target.width()) / source.width();
    const double sy = double(target.height()) / source.height();
    // With a source 720 wide shown 1440 wide, sx is 2 and an origin 100 right of the source edge
    // lands 200 right of the target edge.
    const QRectF placed(target.x() + (m_origin.x() - source.x()) * sx, target.y() + (m_origin.y() - source.y()) * sy,
                        m_codes.width() * sx, m_codes.height() * sy);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed, composed());
}

}  // namespace dvd
