#pragma once

#include "platform/flash/swf/ShapeGeometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

namespace flash {

class DisplayObject;

// Nine-slice scaling (DefineScalingGrid) of a sprite or button: under the
// object's own scale, its corners keep their size, its edges stretch along
// their length only, and its middle takes the rest. When the object is
// smaller than its corners, the corners shrink together. Points move within
// the object's own coordinates, so fills keep their gradients and bitmaps.
class NineSlice {
public:
    // For an object placed with `placement` whose children cover `bounds`;
    // none when the placement turns or skews, mirrors, or keeps the size.
    static std::optional<NineSlice> of(const QRectF& bounds, const QRectF& grid, const QTransform& placement);
    // The slicing of a sprite or button with a scaling grid, from its
    // children and placement; none also when masks are among its children.
    static std::optional<NineSlice> of(const DisplayObject& object);
    // Whether a child of a sliced object is drawn sliced: a plain shape is,
    // anything else scales as usual.
    static bool slices(const DisplayObject& child);

    // A point of the object's own coordinates moved to where the slices put it.
    QPointF map(QPointF point) const;
    // `paths` of a child placed by `childMatrix`, moved, in the child's own coordinates.
    std::vector<GroupPaths> map(const std::vector<GroupPaths>& paths, const QTransform& childMatrix) const;

private:
    struct Axis {
        double start, end;        // the object's extent
        double gridStart, gridEnd;
        double scale;             // the placement's scale along this axis
        double map(double value) const;
    };
    QPainterPath mapPath(const QPainterPath& path, const QTransform& childMatrix, const QTransform& back) const;

    Axis m_x{}, m_y{};
};

}  // namespace flash
