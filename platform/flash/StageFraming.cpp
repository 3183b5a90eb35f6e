/*
 * Turns the player's scale settings into the transform from stage twips to view pixels. The
 * setters only store numbers, and stageToView combines them at each call: the mode gives a base
 * scale, which the percentage and the zoom multiply. Percentage and zoom are kept apart, so
 * choosing a mode clears the first and leaves the second.
 */
#include "platform/flash/StageFraming.h"

#include <algorithm>

namespace flash {

namespace {

constexpr double kTwipsPerPixel = 20.0;

// The stage's scale in x and y before magnification.
std::pair<double, double> modeScale(ScaleMode mode, const QSizeF& stage, const QSizeF& view)
{
    // Both stage sides must be nonzero; stageToView tests that first. A stage of 11000 x 8000
    // twips in a 1100 x 400 view gives sx 0.1 and sy 0.05, so ShowAll takes 0.05 and NoBorder 0.1.
    const double sx = view.width() / stage.width();
    const double sy = view.height() / stage.height();
    switch (mode) {
    case ScaleMode::NoBorder:
        return {std::max(sx, sy), std::max(sx, sy)};
    case ScaleMode::ExactFit:
        return {sx, sy};
    case ScaleMode::NoScale:
        return {1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel};
    case ScaleMode::ShowAll:
        break;
    }
    return {std::min(sx, sy), std::min(sx, sy)};
}

}  // namespace

void StageFraming::setMode(long mode)
{
    if (mode < 0 || mode > 3)
        return;
    m_mode = static_cast<ScaleMode>(mode);
    m_scalePercent = 100.0;
}

bool StageFraming::setScale(const QString& scale)
{
    const QString text = scale.trimmed().toLower();
    static const std::pair<const char*, ScaleMode> names[] = {
        {"showall", ScaleMode::ShowAll},
        {"noborder", ScaleMode::NoBorder},
        {"exactfit", ScaleMode::ExactFit},
        {"noscale", ScaleMode::NoScale},
    };
    for (const auto& [name, mode] : names) {
        if (text == QLatin1String(name)) {
            setMode(static_cast<long>(mode));
            return true;
        }
    }
    QString number = text;
    if (number.startsWith(u'%'))
        number.remove(0, 1);
    else if (number.endsWith(u'%'))
        number.chop(1);
    else
        return false;
    bool ok = false;
    const double percent = number.toDouble(&ok);
    // Written as a negation so that NaN is turned away too.
    if (!ok || !(percent > 0.0))
        return false;
    m_mode = ScaleMode::ShowAll;
    m_scalePercent = std::clamp(percent, kMinMagnification * 100.0, kMaxMagnification * 100.0);
    return true;
}

void StageFraming::zoom(long percent)
{
    if (percent == 0) {
        resetZoom();
        return;
    }
    if (percent < 0)
        return;
    // Each zoom builds on the last: from 1.0, zoom(50) gives 2.0 and a second zoom(50) gives 4.0.
    m_zoom = std::clamp(m_zoom * 100.0 / static_cast<double>(percent), kMinMagnification, kMaxMagnification);
}

QTransform StageFraming::stageToView(const QRectF& stageTwips, const QSizeF& viewSize) const
{
    // An empty stage or view gives the identity, which also keeps modeScale from dividing by zero.
    if (stageTwips.isEmpty() || viewSize.isEmpty())
        return {};
    const auto [sx, sy] = modeScale(m_mode, stageTwips.size(), viewSize);
    const double m = magnification();
    const QPointF viewCentre(viewSize.width() / 2.0, viewSize.height() / 2.0);
    // Stage centre to the origin, scale, then to the view's centre.
    return QTransform::fromTranslate(-stageTwips.center().x(), -stageTwips.center().y())
         * QTransform::fromScale(sx * m, sy * m)
         * QTransform::fromTranslate(viewCentre.x(), viewCentre.y());
}

}  // namespace flash
