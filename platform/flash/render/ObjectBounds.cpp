/*
 * Computes two kinds of rectangle for a display object by recursing through its children. The
 * painted kind is generous: it takes control point boxes, grows shapes by their widest stroke, can
 * add filter spread, and leaves out hidden children. The measured kind is the one scripts see: it
 * follows the curves themselves, counts hidden children, and ignores filters. Both leave out
 * removed children and share the character sizes that need no stroke handling. Lengths are in
 * twips, 20 to a pixel, until a transform maps them elsewhere.
 */
#include "platform/flash/render/ObjectBounds.h"

#include "platform/flash/render/FilterPainter.h"
#include "platform/flash/render/VideoPainter.h"

#include <algorithm>

namespace flash {

namespace {

// The control point box encloses the curve, so it can only be too large. One margin serves all
// sides and paths: the full width of the widest stroke, twice what a straight edge needs, which
// leaves some room for joins and caps.
QRectF shapeBounds(const std::vector<GroupPaths>& paths, std::span<const StyleGroup> styles)
{
    QRectF out;
    double widest = 0.0;
    for (size_t g = 0; g < paths.size(); ++g) {
        for (const FillPath& fill : paths[g].fills)
            out |= fill.path.controlPointRect();
        for (const LinePath& line : paths[g].lines) {
            out |= line.path.controlPointRect();
            // A line whose group or style index has no entry adds its path but no width.
            if (g < styles.size() && static_cast<size_t>(line.style) < styles[g].lines.size())
                widest = std::max(widest, styles[g].lines[static_cast<size_t>(line.style)].width);
        }
    }
    return out.adjusted(-widest, -widest, widest, widest);
}

QRectF characterBounds(const DisplayObject& object)
{
    const Character* c = object.character.get();
    if (!c)
        return {};
    switch (c->kind) {
    case Character::Kind::Shape: {
        const auto* shape = static_cast<const ShapeCharacter*>(c);
        return shape->bounds | shapeBounds(shape->paths, shape->styles);
    }
    case Character::Kind::MorphShape: {
        // A morph's geometry depends on the object's ratio, so its box must be taken from that
        // frame. The frame has a single style group, passed as a span of one.
        const auto& frame = static_cast<const MorphShapeCharacter*>(c)->at(object.ratio);
        return shapeBounds(frame.paths, std::span(&frame.styles, 1));
    }
    case Character::Kind::Text: {
        const auto* text = static_cast<const TextCharacter*>(c);
        QRectF out;
        for (const TextRun& run : text->runs)
            out |= text->matrix.mapRect(run.path.controlPointRect());
        return out;
    }
    case Character::Kind::EditText:
        return static_cast<const EditTextCharacter*>(c)->bounds;
    case Character::Kind::Video:
        return VideoPainter::bounds(*static_cast<const VideoCharacter*>(c));
    case Character::Kind::Bitmap: {
        const QSize size = static_cast<const BitmapCharacter*>(c)->size();
        // A bitmap of 100 by 50 pixels covers 2000 by 1000 twips.
        return QRectF(0, 0, size.width() * 20.0, size.height() * 20.0);
    }
    // Other kinds, such as sprites, paint nothing themselves; their extent comes from the
    // children.
    default:
        return {};
    }
}

// What the object itself paints: its character, or its text field, and what scripts drew on it.
QRectF ownBounds(const DisplayObject& object)
{
    if (object.textField)
        return object.textField->bounds;
    QRectF drawn = object.drawing ? object.drawing->bounds() : QRectF();
    if (object.attachedBitmap)
        drawn |= QRectF(QPointF(0, 0), QSizeF(object.attachedBitmap->surface->size()) * 20.0);
    return drawn | characterBounds(object);
}

// The outlines of shape paths, strokes reaching out by half their width (`strokes`) or not at all.
QRectF outlineBounds(std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths, bool strokes)
{
    QRectF out;
    for (size_t g = 0; g < paths.size(); ++g) {
        for (const FillPath& fill : paths[g].fills)
            out |= fill.path.boundingRect();
        for (const LinePath& line : paths[g].lines) {
            const bool styled = g < styles.size() && static_cast<size_t>(line.style) < styles[g].lines.size();
            const double half = strokes && styled ? styles[g].lines[static_cast<size_t>(line.style)].width / 2 : 0.0;
            out |= line.path.boundingRect().adjusted(-half, -half, half, half);
        }
    }
    return out;
}

QRectF measuredCharacterBounds(const DisplayObject& object, bool withStrokes)
{
    const Character* c = object.character.get();
    if (c && c->kind == Character::Kind::Shape) {
        const auto* shape = static_cast<const ShapeCharacter*>(c);
        // The stored bounds serve for the stroked size, while the size without strokes has to be
        // worked out from the paths.
        return withStrokes ? shape->bounds : outlineBounds(shape->styles, shape->paths, false);
    }
    if (c && c->kind == Character::Kind::MorphShape) {
        const auto& frame = static_cast<const MorphShapeCharacter*>(c)->at(object.ratio);
        return outlineBounds(std::span(&frame.styles, 1), frame.paths, withStrokes);
    }
    if (c && c->kind == Character::Kind::Text)
        return static_cast<const TextCharacter*>(c)->bounds;
    return characterBounds(object);
}

}  // namespace

QRectF measuredBoundsOf(const DisplayObject& object, bool withStrokes)
{
    QRectF out;
    if (object.textField)
        out = object.textField->bounds;
    else
        out = measuredCharacterBounds(object, withStrokes);
    if (object.drawing)
        out |= object.drawing->bounds(withStrokes);
    if (object.attachedBitmap)
        out |= QRectF(QPointF(0, 0), QSizeF(object.attachedBitmap->surface->size()) * 20.0);
    for (const auto& child : object.children)
        if (!child->removed)
            out |= child->matrix.mapRect(measuredBoundsOf(*child, withStrokes));
    return out;
}

QRectF paintedBoundsOf(const DisplayObject& object, const QTransform& toTarget, QPointF viewScale)
{
    QRectF out = toTarget.mapRect(ownBounds(object));
    for (const auto& child : object.children) {
        if (!child->visible || child->removed)
            continue;
        // The matrices are multiplied on the way down, child first, so each object's own box is
        // mapped just once, straight to the target.
        QRectF area = paintedBoundsOf(*child, child->matrix * toTarget, viewScale);
        // The margin is added after the child's whole subtree is joined, so nested filters add up.
        // The object passed in by the caller gets no margin for its own filters.
        if (!viewScale.isNull() && child->effects.hasFilters())
            area = area.marginsAdded(QMarginsF(FilterPainter::reach(*child->effects.filters, viewScale)));
        out |= area;
    }
    return out;
}

}  // namespace flash
