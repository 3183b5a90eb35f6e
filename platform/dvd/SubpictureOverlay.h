#pragma once

#include "platform/dvd/FrameConverter.h"

#include <QImage>
#include <QRect>

#include <array>
#include <optional>

struct AVSubtitle;

namespace dvd {

// A menu button's highlight: its rectangle in picture coordinates and, for
// each of the subpicture's four pixel codes, a colour of the disc's colour
// table and a contrast (0 clear .. 15 opaque).
struct ButtonHighlight {
    QRect area;
    std::array<int, 4> colours{};
    std::array<int, 4> contrasts{};
};

// The subpicture shown over the video (subtitles, menu buttons) and the
// highlight of the selected or activated button.
class SubpictureOverlay {
public:
    // The disc's 16-entry colour table, as the navigator gives it (0x00YYCrCb).
    void setColourTable(const std::array<quint32, 16>& yCrCb);
    const std::array<QRgb, 16>& colourTable() const { return m_colours; }

    // Takes the picture of a decoded subpicture unit (its colours already mapped by the decoder).
    void show(const AVSubtitle* subtitle, qint64 pts);
    void setHighlight(std::optional<ButtonHighlight> highlight) { m_highlight = std::move(highlight); }
    void clear();

    // Paints the subpicture due at `pts`: forced ones always, others when
    // `showAll` (subpictures switched on, or a menu).
    void paint(QImage& image, const PictureGeometry& geometry, qint64 pts, bool showAll) const;

private:
    QImage composed() const;

    std::array<QRgb, 16> m_colours{};
    QImage m_codes;  // the pixel codes 0..3, with the decoder's colours as colour table
    QPoint m_origin;
    qint64 m_start = 0;
    qint64 m_end = -1;  // -1: until the next one
    bool m_forced = false;
    std::optional<ButtonHighlight> m_highlight;
};

}  // namespace dvd
