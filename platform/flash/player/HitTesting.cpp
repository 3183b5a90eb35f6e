#include "platform/flash/player/HitTesting.h"

#include "platform/flash/player/RunningMovie.h"

namespace flash::hit {

namespace {

bool shapeContains(const std::vector<GroupPaths>& paths, QPointF point)
{
    for (const GroupPaths& group : paths)
        for (const FillPath& fill : group.fills)
            if (fill.path.contains(point))
                return true;
    return false;
}

// Whether `local`, in the coordinates of `character`, lies on it.
bool characterContains(const Character& c, uint16_t ratio, QPointF local)
{
    switch (c.kind) {
    case Character::Kind::Shape:
        return shapeContains(static_cast<const ShapeCharacter&>(c).paths, local);
    case Character::Kind::MorphShape:
        return shapeContains(static_cast<const MorphShapeCharacter&>(c).at(ratio).paths, local);
    case Character::Kind::Text:
        return static_cast<const TextCharacter&>(c).bounds.contains(local);
    case Character::Kind::EditText:
        return static_cast<const EditTextCharacter&>(c).bounds.contains(local);
    case Character::Kind::Bitmap: {
        const QSize size = static_cast<const BitmapCharacter&>(c).size();
        return QRectF(0, 0, size.width() * 20.0, size.height() * 20.0).contains(local);
    }
    case Character::Kind::Video: {
        const QSize size = static_cast<const VideoCharacter&>(c).size;
        return QRectF(0, 0, size.width() * 20.0, size.height() * 20.0).contains(local);
    }
    case Character::Kind::Sprite:
    case Character::Kind::Button:
    case Character::Kind::Font:
        return false;
    }
    return false;
}

bool coversLocal(RunningMovie& movie, const DisplayObject& object, const QTransform& world, QPointF stagePoint)
{
    if (!object.visible || object.clipDepth > 0)
        return false;
    if (object.button())
        return inButtonHitArea(movie, object, stagePoint);
    bool invertible = false;
    const QPointF local = world.inverted(&invertible).map(stagePoint);
    if (!invertible)
        return false;
    if (object.character && characterContains(*object.character, object.ratio, local))
        return true;
    for (const auto& child : object.children)
        if (coversLocal(movie, *child, child->matrix * world, stagePoint))
            return true;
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

bool inButtonHitArea(RunningMovie& movie, const DisplayObject& button, QPointF stagePoint)
{
    const ButtonCharacter* character = button.button();
    if (!character)
        return false;
    bool invertible = false;
    const QPointF local = worldOf(button).inverted(&invertible).map(stagePoint);
    if (!invertible)
        return false;
    for (const ButtonCharacter::Record& record : character->records) {
        if (!(record.states & ButtonCharacter::HitTest))
            continue;
        auto area = movie.characterFor(button, record.characterId);
        bool recordInvertible = false;
        const QPointF inRecord = record.matrix.inverted(&recordInvertible).map(local);
        if (area && recordInvertible && characterContains(*area, 0, inRecord))
            return true;
    }
    return false;
}

}  // namespace flash::hit
