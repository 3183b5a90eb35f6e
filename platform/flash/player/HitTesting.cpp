#include "platform/flash/player/HitTesting.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/NineSlice.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <span>
#include <vector>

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

// Whether `point` lies on the fills of shape paths, or on their lines too.
bool shapeContains(std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths, QPointF point,
                   bool withLines = true)
{
    for (size_t g = 0; g < paths.size() && g < styles.size(); ++g) {
        for (const FillPath& fill : paths[g].fills)
            if (fill.path.contains(point))
                return true;
        if (!withLines)
            continue;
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
bool characterContains(const Character& c, uint16_t ratio, QPointF local, bool withLines = true)
{
    switch (c.kind) {
    case Character::Kind::Shape: {
        const auto& shape = static_cast<const ShapeCharacter&>(c);
        return shapeContains(shape.styles, shape.paths, local, withLines);
    }
    case Character::Kind::MorphShape: {
        const auto& frame = static_cast<const MorphShapeCharacter&>(c).at(ratio);
        return shapeContains(std::span(&frame.styles, 1), frame.paths, local, withLines);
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

// Whether `local` lies on what the object shows itself, under its children;
// lines count unless the object is tested as a mask, which covers through its fills.
bool ownContentContains(const DisplayObject& object, QPointF local, bool withLines = true)
{
    if (object.textField)
        return object.textField->bounds.contains(local);  // its box as it is now, made by a script or not
    if (object.character && characterContains(*object.character, object.ratio, local, withLines))
        return true;
    if (object.drawing && shapeContains(object.drawing->styles(), object.drawing->paths(), local, withLines))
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

bool maskCovers(RunningMovie& movie, const DisplayObject& mask, QPointF stagePoint);

// Whether the masks of `object` let `stagePoint` show: its script mask, which
// takes the place of the timeline's, or else every one of `timelineMasks` (the
// masks on its parent's timeline whose clip depth reaches it). The script
// masks of what a mask holds do not apply to it (`insideMask`).
bool showsThroughMasks(RunningMovie& movie, const DisplayObject& object,
                       const std::vector<const DisplayObject*>& timelineMasks, QPointF stagePoint, bool insideMask)
{
    if (object.scriptMask && !insideMask)
        return maskCovers(movie, *object.scriptMask, stagePoint);
    return std::all_of(timelineMasks.begin(), timelineMasks.end(),
                       [&](const DisplayObject* mask) { return maskCovers(movie, *mask, stagePoint); });
}

// Drops from `masks` those ending below `object`, then adds `object` when it is a mask.
void trackTimelineMasks(std::vector<const DisplayObject*>& masks, const DisplayObject& object)
{
    std::erase_if(masks, [&](const DisplayObject* mask) { return mask->clipDepth < object.depth; });
    if (object.clipDepth > 0 && !object.removed)
        masks.push_back(&object);
}

// Whether `stagePoint` lies on what `object` shows, seen through `world`. Its
// children that are masks take no part; the others count where their masks
// let them show. A mask (`asMask`) covers through its fills.
bool contentCovers(RunningMovie& movie, const DisplayObject& object, const QTransform& world, QPointF stagePoint,
                   bool asMask)
{
    if (object.button())
        return inButtonHitArea(movie, object, stagePoint);
    bool invertible = false;
    const QPointF local = world.inverted(&invertible).map(stagePoint);
    if (!invertible)
        return false;
    if (ownContentContains(object, local, !asMask))
        return true;
    const std::optional<NineSlice> slice = NineSlice::of(object);
    std::vector<const DisplayObject*> timelineMasks;
    for (const auto& child : object.children) {
        trackTimelineMasks(timelineMasks, *child);
        if (!child->visible || child->removed || child->clipDepth > 0 || child->maskedObject
            || !showsThroughMasks(movie, *child, timelineMasks, stagePoint, asMask))
            continue;
        if (slice && NineSlice::slices(*child)) {
            if (slicedChildCovers(*slice, *child, world, stagePoint))
                return true;
        } else if (contentCovers(movie, *child, child->matrix * world, stagePoint, asMask)) {
            return true;
        }
    }
    return false;
}

// Whether `stagePoint` lies where `mask` lets what it masks show.
bool maskCovers(RunningMovie& movie, const DisplayObject& mask, QPointF stagePoint)
{
    return !mask.removed && contentCovers(movie, mask, mask.toStage(), stagePoint, true);
}

// Whether the masks of `object` itself let `stagePoint` show.
bool insideOwnMasks(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint)
{
    std::vector<const DisplayObject*> timelineMasks;
    if (object.parent && !object.scriptMask) {
        for (const auto& sibling : object.parent->children) {
            if (sibling->depth >= object.depth)
                break;
            if (sibling->clipDepth >= object.depth && !sibling->removed)
                timelineMasks.push_back(sibling.get());
        }
    }
    return showsThroughMasks(movie, object, timelineMasks, stagePoint, false);
}

// Whether the masks of `object` and of every clip holding it let `stagePoint` show.
bool insideMasks(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint)
{
    for (const DisplayObject* o = &object; o; o = o->parent)
        if (!insideOwnMasks(movie, *o, stagePoint))
            return false;
    return true;
}

}  // namespace

QTransform worldOf(const DisplayObject& object)
{
    return object.toStage();
}

bool covers(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint)
{
    const bool isMask = object.clipDepth > 0 || object.maskedObject;
    if (object.removed || (!object.visible && !isMask) || !insideMasks(movie, object, stagePoint))
        return false;
    return contentCovers(movie, object, worldOf(object), stagePoint, false);
}

bool showsOwnContentAt(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint)
{
    bool invertible = false;
    const QPointF local = worldOf(object).inverted(&invertible).map(stagePoint);
    return invertible && ownContentContains(object, local) && insideMasks(movie, object, stagePoint);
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
        auto area = movie.characterFor(button, record.characterId);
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
