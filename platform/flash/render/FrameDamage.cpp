/*
 * Works out which device pixels must be repainted, by comparing the top-level objects of a display
 * list with what was recorded for the previous paint. For each object seen() yields a device area
 * and, where possible, a digest of its look; since() compares these with the stored ones, and
 * record() replaces them. since() changes nothing, so record() has to follow each paint with the
 * list, transform and view that were painted. Objects are matched by address.
 */
#include "platform/flash/render/FrameDamage.h"

#include "platform/flash/player/Drawing.h"
#include "platform/flash/render/FilterPainter.h"
#include "platform/flash/render/LayerDigest.h"
#include "platform/flash/render/ObjectBounds.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace flash {

namespace {

// Antialiasing and rounding to whole pixels.
constexpr int kEdgePixels = 2;

QPointF viewScaleOf(const QTransform& stageToDevice)
{
    // The lengths of the transformed axes, so rotation does not matter. The stage is in twips, 20
    // to a pixel: 0.1 device pixels per twip makes 2 per stage pixel.
    return QPointF(std::hypot(stageToDevice.m11(), stageToDevice.m12()),
                   std::hypot(stageToDevice.m21(), stageToDevice.m22())) * 20.0;
}

double lineReach(std::span<const StyleGroup> styles, const QTransform& toDevice, double devicePerTwip)
{
    // The larger axis scale is used for both directions, so the estimate errs towards too much.
    const double scale = std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    double reach = 0.0;
    for (const StyleGroup& group : styles)
        for (const LineStyle& style : group.lines) {
            // A line that does not scale with its shape keeps at least its stage width: 40 twips
            // at a shape scale of 0.01 and 0.1 device pixels per twip count as max(0.4, 4) = 4
            // pixels.
            const double width = style.scalesHorizontally && style.scalesVertically
                                     ? style.width * scale
                                     : std::max(style.width * scale, style.width * devicePerTwip);
            // A hairline is a pixel wide; a miter join reaches out to its limit.
            const double joinReach = style.join == Qt::MiterJoin ? std::max(1.0, style.miterLimit) : 1.0;
            reach = std::max(reach, std::max(width, 1.0) / 2.0 * joinReach);
        }
    return reach;
}

// How far the object's lines reach beyond its outlines, in device pixels:
// those that keep their width whatever the scale may reach further than
// their shape's bounds count.
double strokeReach(const DisplayObject& object, const QTransform& toDevice, double devicePerTwip)
{
    double reach = 0.0;
    if (const Character* c = object.character.get()) {
        if (c->kind == Character::Kind::Shape)
            reach = lineReach(static_cast<const ShapeCharacter*>(c)->styles, toDevice, devicePerTwip);
        else if (c->kind == Character::Kind::MorphShape)
            reach = lineReach(std::span(&static_cast<const MorphShapeCharacter*>(c)->at(object.ratio).styles, 1),
                              toDevice, devicePerTwip);
    }
    // A child's matrix applies before its parent's. The widest reach in the tree is enough, since
    // seen() adds it around the whole area.
    for (const auto& child : object.children)
        reach = std::max(reach, strokeReach(*child, child->matrix * toDevice, devicePerTwip));
    return reach;
}

}  // namespace

FrameDamage::Seen FrameDamage::seen(const DisplayObject& object, const QTransform& stageToDevice)
{
    const QTransform toDevice = object.matrix * stageToDevice;
    const QPointF viewScale = viewScaleOf(stageToDevice);
    QRectF area = paintedBoundsOf(object, toDevice, viewScale);
    if (object.effects.hasFilters())
        area = area.marginsAdded(QMarginsF(FilterPainter::reach(*object.effects.filters, viewScale)));
    // One scale for both directions, the geometric mean, converted from stage pixels to twips.
    const double devicePerTwip = std::sqrt(viewScale.x() * viewScale.y()) / 20.0;
    const double margin = kEdgePixels + strokeReach(object, toDevice, devicePerTwip);
    Seen out;
    // Rounds outwards to whole pixels, so partly covered ones are included.
    out.area = area.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    // Without a digest the object stays incomparable, and since() repaints it each time.
    if (const auto digest = layerDigest(object)) {
        out.digest = *digest;
        out.comparable = true;
    }
    return out;
}

QRegion FrameDamage::since(const DisplayList& list, const Drawing* underneath, const QTransform& stageToDevice,
                           const QRect& view) const
{
    // Stored areas are device pixels and hold only for the same transform and view. Script drawing
    // underneath is not recorded, so when there is any, the whole view is repainted.
    if (!m_known || stageToDevice != m_stageToDevice || view != m_view || (underneath && !underneath->isEmpty()))
        return view;
    QRegion damage;
    size_t matched = 0;
    for (const auto& object : list) {
        const Seen now = seen(*object, stageToDevice);
        const auto before = m_painted.find(object.get());
        if (before != m_painted.end())
            ++matched;
        if (before != m_painted.end() && now.comparable && before->second.comparable
            && now.digest == before->second.digest && now.area == before->second.area)
            continue;
        // A changed object needs both areas: the new one to draw it, the old one to clear what it
        // left behind.
        damage += now.area;
        if (before != m_painted.end())
            damage += before->second.area;
    }
    // With 3 objects recorded and 2 matched, one has gone and its old area must be repainted. The
    // stored addresses are only compared, not followed, as a removed object may no longer exist.
    if (matched < m_painted.size()) {  // some were removed
        for (const auto& painted : m_painted) {
            const auto* object = painted.first;  // clang 14 cannot capture a structured binding
            if (std::none_of(list.begin(), list.end(), [&](const auto& o) { return o.get() == object; }))
                damage += painted.second.area;
        }
    }
    return damage & view;
}

void FrameDamage::record(const DisplayList& list, const QTransform& stageToDevice, const QRect& view)
{
    // Starts afresh, so objects no longer in the list are not reported as removed again.
    m_painted.clear();
    for (const auto& object : list)
        m_painted.emplace(object.get(), seen(*object, stageToDevice));
    m_stageToDevice = stageToDevice;
    m_view = view;
    m_known = true;
}

}  // namespace flash
