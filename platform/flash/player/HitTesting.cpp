#include "platform/flash/player/HitTesting.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/NineSlice.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <span>

namespace flash::hit {

namespace {

// Lines thinner than a pixel (hairlines) are hit across one, in twips.
constexpr double kThinnestLine = 20.0;

bool lineContains(const LinePath& line, const LineStyle& style, QPointF point)
{
    const double width = std::max(style.width, kThinnestLine);
    const double half = width / 2;
    if (!line.path.controlPointRect().adjusted(-half, -half, half, half).contains(point))
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(style.cap);
    stroker.setJoinStyle(style.join);
    stroker.setMiterLimit(style.miterLimit);
    return stroker.createStroke(line.path).contains(point);
}

// Whether `point` lies on the fills or the lines of shape paths.
bool shapeContains(std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths, QPointF point)
{
    for (size_t g = 0; g < paths.size() && g < styles.size(); ++g) {
        for (const FillPath& fill : paths[g].fills)
            if (fill.path.contains(point))
                return true;
        for (const LinePath& line : paths[g].lines)
            if (static_cast<size_t>(line.style) < styles[g].lines.size()
                && lineContains(line, styles[g].lines[static_cast<size_t>(line.style)], point))
                return true;
    }
    return false;
}

bool insidePixels(QSize size, QPointF local)
{
    return QRectF(0, 0, size.width() * 20.0, size.height() * 20.0).contains(local);
}

// Whether `local`, in the coordinates of `character`, lies on it.
bool characterContains(const Character& c, uint16_t ratio, QPointF local)
{
    switch (c.kind) {
    case Character::Kind::Shape: {
        const auto& shape = static_cast<const ShapeCharacter&>(c);
        return shapeContains(shape.styles, shape.paths, local);
    }
    case Character::Kind::MorphShape: {
        const auto& frame = static_cast<const MorphShapeCharacter&>(c).at(ratio);
        return shapeContains(std::span(&frame.styles, 1), frame.paths, local);
    }
    case Character::Kind::Text:
        return static_cast<const TextCharacter&>(c).bounds.contains(local);
    case Character::Kind::EditText:
        return static_cast<const EditTextCharacter&>(c).bounds.contains(local);
    case Character::Kind::Bitmap:
        return insidePixels(static_cast<const BitmapCharacter&>(c).size(), local);
    case Character::Kind::Video:
        return insidePixels(static_cast<const VideoCharacter&>(c).size, local);
    case Character::Kind::Sprite:
    case Character::Kind::Button:
    case Character::Kind::Font:
        return false;
    }
    return false;
}

// Whether `local` lies on what the object shows itself, under its children.
bool ownContentContains(const DisplayObject& object, QPointF local)
{
    if (object.textField)
        return object.textField->bounds.contains(local);  // its box as it is now, made by a script or not
    if (object.character && characterContains(*object.character, object.ratio, local))
        return true;
    if (object.drawing && shapeContains(object.drawing->styles(), object.drawing->paths(), local))
        return true;
    return object.attachedBitmap && insidePixels(object.attachedBitmap->surface->size(), local);
}

// A shape child of a nine-sliced object, tested where the slices draw it.
bool slicedChildCovers(const NineSlice& slice, const DisplayObject& child, const QTransform& world, QPointF stagePoint)
{
    bool invertible = false;
    const QPointF local = (child.matrix * world).inverted(&invertible).map(stagePoint);
    const auto& shape = static_cast<const ShapeCharacter&>(*child.character);
    return invertible && shapeContains(shape.styles, slice.map(shape.paths, child.matrix), local);
}

bool coversLocal(RunningMovie& movie, const DisplayObject& object, const QTransform& world, QPointF stagePoint)
{
    if (!object.visible || object.clipDepth > 0 || object.removed)
        return false;
    if (object.button())
        return inButtonHitArea(movie, object, stagePoint);
    bool invertible = false;
    const QPointF local = world.inverted(&invertible).map(stagePoint);
    if (!invertible)
        return false;
    if (ownContentContains(object, local))
        return true;
    const std::optional<NineSlice> slice = NineSlice::of(object);
    for (const auto& child : object.children) {
        if (slice && NineSlice::slices(*child)) {
            if (child->visible && slicedChildCovers(*slice, *child, world, stagePoint))
                return true;
        } else if (coversLocal(movie, *child, child->matrix * world, stagePoint)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QTransform worldOf(const DisplayObject& object)
{
    QTransform world;
    for (const DisplayObject* o = &object; o && o->parent; o = o->parent)
        world = world * o->matrix;
    return world;
}

bool covers(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint)
{
    return coversLocal(movie, object, worldOf(object), stagePoint);
}

bool showsOwnContentAt(const DisplayObject& object, QPointF stagePoint)
{
    bool invertible = false;
    const QPointF local = worldOf(object).inverted(&invertible).map(stagePoint);
    return invertible && ownContentContains(object, local);
}

bool inButtonHitArea(RunningMovie& movie, const DisplayObject& button, QPointF stagePoint)
{
    const ButtonCharacter* character = button.button();
    if (!character)
        return false;
    bool invertible = false;
    const QPointF local = worldOf(button).inverted(&invertible).map(stagePoint);
    if (!invertible)
        return false;
    const std::optional<NineSlice> slice = NineSlice::of(button);
    for (const ButtonCharacter::Record& record : character->records) {
        if (!(record.states & ButtonCharacter::HitTest))
            continue;
        auto area = movie.dictionary().get(record.characterId, movie.root().frame);
        bool recordInvertible = false;
        const QPointF inRecord = record.matrix.inverted(&recordInvertible).map(local);
        if (!area || !recordInvertible)
            continue;
        if (slice && area->kind == Character::Kind::Shape) {
            const auto& shape = static_cast<const ShapeCharacter&>(*area);
            if (shapeContains(shape.styles, slice->map(shape.paths, record.matrix), inRecord))
                return true;
        } else if (characterContains(*area, 0, inRecord)) {
            return true;
        }
    }
    return false;
}

}  // namespace flash::hit
