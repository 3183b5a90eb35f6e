#include "platform/flash/render/BlendCompositor.h"

#include <QPainter>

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

}  // namespace

void BlendCompositor::draw(QPainter& target, const QImage& layer, QPoint devicePosition, BlendMode mode)
{
    target.save();
    switch (mode) {
    case BlendMode::Invert:
        target.setCompositionMode(QPainter::CompositionMode_Difference);
        target.drawImage(devicePosition, whiteCoverage(layer));
        break;
    case BlendMode::Subtract: {
        // below - layer, as the inverse of (inverse below + layer); exact over an opaque backdrop.
        const QRect area(devicePosition, layer.size());
        invertBelow(target, area);
        target.setCompositionMode(QPainter::CompositionMode_Plus);
        target.drawImage(devicePosition, layer);
        invertBelow(target, area);
        break;
    }
    default:
        target.setCompositionMode(compositionOf(mode));
        target.drawImage(devicePosition, layer);
        break;
    }
    target.restore();
}

}  // namespace flash
