#include "platform/flash/render/BlendCompositor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace flash {

namespace {

QPainter::CompositionMode compositionOf(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Multiply: return QPainter::CompositionMode_Multiply;
    case BlendMode::Screen: return QPainter::CompositionMode_Screen;
    case BlendMode::Lighten: return QPainter::CompositionMode_Lighten;
    case BlendMode::Darken: return QPainter::CompositionMode_Darken;
    case BlendMode::Difference: return QPainter::CompositionMode_Difference;
    case BlendMode::Add: return QPainter::CompositionMode_Plus;
    case BlendMode::Overlay: return QPainter::CompositionMode_Overlay;
    case BlendMode::HardLight: return QPainter::CompositionMode_HardLight;
    case BlendMode::Alpha: return QPainter::CompositionMode_DestinationIn;
    case BlendMode::Erase: return QPainter::CompositionMode_DestinationOut;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// White wherever the layer has alpha, as much as it has: the difference with
// it turns what lies below into its inverse in proportion to the coverage.
QImage whiteCoverage(const QImage& layer)
{
    QImage white(layer.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(white.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const int a = qAlpha(in[x]);
            out[x] = qRgba(a, a, a, a);
        }
    }
    return white;
}

void invertBelow(QPainter& target, const QRect& area)
{
    target.setCompositionMode(QPainter::CompositionMode_Difference);
    target.fillRect(area, Qt::white);
}

// The pixels below `area` when `target` paints straight into a picture
// whose pixels it addresses one to one; null otherwise.
QImage backdropOf(const QPainter& target, const QRect& area)
{
    auto* image = dynamic_cast<QImage*>(target.device());
    const QTransform toDevice = target.deviceTransform();
    if (!image || image->format() != QImage::Format_ARGB32_Premultiplied
        || toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::round(toDevice.dx())
        || toDevice.dy() != std::round(toDevice.dy()))
        return {};
    const QRect inImage = toDevice.mapRect(area);
    QImage below(area.size(), QImage::Format_ARGB32_Premultiplied);
    below.fill(Qt::transparent);
    QPainter copy(&below);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(QPoint(0, 0), *image, inImage);
    return below;
}

// Subtract as separable blending defines it, on premultiplied pixels:
// where only one of the two is there it shows as it is, where both are the
// colours subtract. Exact over any backdrop, transparent ones included.
void subtractInto(QImage& below, const QImage& layer)
{
    for (int y = 0; y < below.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(below.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < below.width(); ++x) {
            const int as = qAlpha(in[x]), ab = qAlpha(out[x]);
            if (as == 0)
                continue;
            const auto channel = [as, ab](int s, int b) {
                const int both = std::max(0, as * b - ab * s);  // as * ab * max(0, B - S), scaled by 255
                return std::clamp((s * (255 - ab) + b * (255 - as) + both + 127) / 255, 0, 255);
            };
            const int a = as + ab - (as * ab + 127) / 255;
            out[x] = qRgba(std::min(a, channel(qRed(in[x]), qRed(out[x]))),
                           std::min(a, channel(qGreen(in[x]), qGreen(out[x]))),
                           std::min(a, channel(qBlue(in[x]), qBlue(out[x]))), a);
        }
    }
}

void drawSubtracted(QPainter& target, const QImage& layer, QPoint devicePosition)
{
    const QRect area(devicePosition, layer.size());
    QImage below = backdropOf(target, area);
    if (below.isNull()) {
        // Not painting into a picture: below - layer as the inverse of
        // (inverse below + layer), exact over an opaque backdrop.
        invertBelow(target, area);
        target.setCompositionMode(QPainter::CompositionMode_Plus);
        target.drawImage(devicePosition, layer);
        invertBelow(target, area);
        return;
    }
    subtractInto(below, layer);
    target.setCompositionMode(QPainter::CompositionMode_Source);  // through the painter's clip
    target.drawImage(devicePosition, below);
}

}  // namespace

void BlendCompositor::draw(QPainter& target, const QImage& layer, QPoint devicePosition, BlendMode mode)
{
    target.save();
    switch (mode) {
    case BlendMode::Invert:
        target.setCompositionMode(QPainter::CompositionMode_Difference);
        target.drawImage(devicePosition, whiteCoverage(layer));
        break;
    case BlendMode::Subtract:
        drawSubtracted(target, layer, devicePosition);
        break;
    default:
        target.setCompositionMode(compositionOf(mode));
        target.drawImage(devicePosition, layer);
        break;
    }
    target.restore();
}

}  // namespace flash
