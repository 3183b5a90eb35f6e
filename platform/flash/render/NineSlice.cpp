/*
 * Moves the points of shapes inside a scaled object so that, once the object's own scale is
 * applied, the margins outside its grid keep their size and the middle absorbs the change. The
 * factories decide whether slicing applies and fix one record per axis; the mapping then treats x
 * and y independently. Paths go from child to object coordinates, through the slices and back, so
 * the child's matrix still places them.
 */
#include "platform/flash/render/NineSlice.h"

#include "platform/flash/render/ObjectBounds.h"

#include <algorithm>
#include <cmath>

namespace flash {

std::optional<NineSlice> NineSlice::of(const QRectF& bounds, const QRectF& grid, const QTransform& placement)
{
    const double sx = placement.m11(), sy = placement.m22();
    if (placement.m12() != 0.0 || placement.m21() != 0.0 || sx <= 0.0 || sy <= 0.0 || (sx == 1.0 && sy == 1.0))
        return std::nullopt;
    // Cutting the grid to the bounds and refusing an empty result keeps gridEnd above gridStart,
    // which a division in Axis::map relies on. The test for positive scales protects its division
    // by scale.
    const QRectF inner = grid.normalized() & bounds;
    if (bounds.isEmpty() || inner.isEmpty())
        return std::nullopt;
    NineSlice slice;
    slice.m_x = {bounds.left(), bounds.right(), inner.left(), inner.right(), sx};
    slice.m_y = {bounds.top(), bounds.bottom(), inner.top(), inner.bottom(), sy};
    return slice;
}

namespace {

const std::optional<QRectF>& scalingGridOf(const Character& c)
{
    static const std::optional<QRectF> none;
    if (c.kind == Character::Kind::Sprite)
        return static_cast<const SpriteCharacter&>(c).scalingGrid;
    if (c.kind == Character::Kind::Button)
        return static_cast<const ButtonCharacter&>(c).scalingGrid;
    return none;
}

}  // namespace

std::optional<NineSlice> NineSlice::of(const DisplayObject& object)
{
    if (!object.character)
        return std::nullopt;
    const std::optional<QRectF>& grid = scalingGridOf(*object.character);
    if (!grid)
        return std::nullopt;
    const bool hasMasks = std::any_of(object.children.begin(), object.children.end(),
                                      [](const auto& child) { return child->clipDepth != 0; });
    // The identity transform yields bounds in the object's own coordinates, and without a view
    // scale no filter spread is added.
    return hasMasks ? std::nullopt : of(paintedBoundsOf(object, QTransform()), *grid, object.matrix);
}

bool NineSlice::slices(const DisplayObject& child)
{
    const Character* c = child.character.get();
    return c && c->kind == Character::Kind::Shape && !child.effects.needsLayer() && !child.drawing;
}

// In the object's own units: the result, scaled by `scale`, lies where the
// slice puts `value` in its parent's.
double NineSlice::Axis::map(double value) const
{
    const double before = gridStart - start, after = end - gridEnd;
    const double shown = (end - start) * scale;  // the extent in the parent
    // With an extent of 0 to 100, a grid of 20 to 80 and scale 2, shown is 200 and middle 160: 10
    // maps to 5, which the scale puts back at 10. At scale 0.2 only 20 units remain for 40 units
    // of corners, so cornerScale is 0.5 and middle 0.
    const double cornerScale = before + after > shown ? shown / (before + after) : 1.0;
    const double middle = std::max(0.0, shown - before - after);
    double out;  // from the start, in the parent's units
    if (value <= gridStart)
        out = (value - start) * cornerScale;
    else if (value >= gridEnd)
        out = shown - (end - value) * cornerScale;
    else
        out = before * cornerScale + (value - gridStart) / (gridEnd - gridStart) * middle;
    return start + out / scale;
}

QPointF NineSlice::map(QPointF point) const
{
    return {m_x.map(point.x()), m_y.map(point.y())};
}

QPainterPath NineSlice::mapPath(const QPainterPath& path, const QTransform& childMatrix, const QTransform& back) const
{
    QPainterPath out = path;
    // Control points move like end points, so a curve stays a single curve even where it crosses a
    // grid line.
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element& e = out.elementAt(i);
        const QPointF moved = back.map(map(childMatrix.map(QPointF(e.x, e.y))));
        out.setElementPositionAt(i, moved.x(), moved.y());
    }
    return out;
}

std::vector<GroupPaths> NineSlice::map(const std::vector<GroupPaths>& paths, const QTransform& childMatrix) const
{
    bool invertible = false;
    const QTransform back = childMatrix.inverted(&invertible);
    if (!invertible)
        return {};
    std::vector<GroupPaths> out;
    out.reserve(paths.size());
    for (const GroupPaths& group : paths) {
        // Each group keeps its index, by which its styles are found.
        GroupPaths& moved = out.emplace_back();
        for (const FillPath& fill : group.fills)
            moved.fills.push_back({fill.style, mapPath(fill.path, childMatrix, back)});
        for (const LinePath& line : group.lines) {
            LinePath& movedLine = moved.lines.emplace_back();
            movedLine.style = line.style;
            movedLine.path = mapPath(line.path, childMatrix, back);
        }
    }
    return out;
}

}  // namespace flash
