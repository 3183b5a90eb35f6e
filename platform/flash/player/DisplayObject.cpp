/*
 * Keeps the links between display objects: child lists searched by depth, the parent chain walked
 * upwards, and script mask pairs. A parent's list owns its children, while mask links are raw
 * pointers held by both partners, so an object that goes away clears its partner's end too. The
 * depth searches need each list sorted, which insertChild() keeps up.
 */
#include "platform/flash/player/DisplayObject.h"

#include <algorithm>

namespace flash {

namespace {

// Finds the first object at `depth` or above, so callers must check what they get: with depths 1,
// 5 and 9, asking for 3 gives the object at 5.
DisplayList::const_iterator findDepth(const DisplayList& list, int depth)
{
    return std::lower_bound(list.begin(), list.end(), depth,
                            [](const std::unique_ptr<DisplayObject>& o, int d) { return o->depth < d; });
}

}  // namespace

DisplayObject::DisplayObject(Type t, int d, std::shared_ptr<const Character> c, uint16_t id)
    : type(t), depth(d), characterId(id), character(std::move(c))
{
}

DisplayObject::~DisplayObject()
{
    // Its links go with it; each object it holds drops its own as it goes in turn.
    setScriptMask(nullptr);
    // Without this the masked object would keep a pointer to freed memory.
    if (maskedObject)
        maskedObject->setScriptMask(nullptr);
}

const ButtonCharacter* DisplayObject::button() const
{
    return type == Type::Button && character ? static_cast<const ButtonCharacter*>(character.get()) : nullptr;
}

DisplayObject* DisplayObject::childAtDepth(int d) const
{
    auto at = findDepth(children, d);
    return at != children.end() && (*at)->depth == d ? at->get() : nullptr;
}

// Children are in depth order, so of several with the same name the lowest wins. Objects already
// removed or without a name never match.
DisplayObject* DisplayObject::childNamed(const QString& wanted, bool caseSensitive) const
{
    const auto sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto& child : children)
        if (!child->removed && child->name.compare(wanted, sensitivity) == 0 && !child->name.isEmpty())
            return child.get();
    return nullptr;
}

DisplayObject& DisplayObject::insertChild(std::unique_ptr<DisplayObject> child)
{
    child->parent = this;
    auto at = findDepth(children, child->depth);
    const auto offset = at - children.begin();
    return **children.insert(children.begin() + offset, std::move(child));
}

std::unique_ptr<DisplayObject> DisplayObject::takeChild(int d)
{
    auto at = findDepth(children, d);
    if (at == children.end() || (*at)->depth != d)
        return nullptr;
    const auto offset = at - children.begin();
    std::unique_ptr<DisplayObject> child = std::move(children[static_cast<size_t>(offset)]);
    children.erase(children.begin() + offset);
    return child;
}

DisplayObject* DisplayObject::root()
{
    DisplayObject* object = this;
    while (object->parent)
        object = object->parent;
    return object;
}

const DisplayObject* DisplayObject::loadedMovieRoot() const
{
    const DisplayObject* object = this;
    while (object && !object->loadedMovie)
        object = object->parent;
    return object;
}

QTransform DisplayObject::toStage() const
{
    QTransform world;
    // Goes from the object outwards, so its own matrix applies first and its parent's next. The
    // topmost object's matrix is left out.
    for (const DisplayObject* o = this; o && o->parent; o = o->parent)
        world = world * o->matrix;
    return world;
}

void DisplayObject::setScriptMask(DisplayObject* mask)
{
    if (mask == scriptMask || mask == this)
        return;
    if (scriptMask)
        scriptMask->maskedObject = nullptr;
    scriptMask = nullptr;
    if (!mask)
        return;
    // A mask serves one object at a time: if M masks A and B now takes M, A loses its mask before
    // M is linked to B.
    if (mask->maskedObject)
        mask->maskedObject->scriptMask = nullptr;
    mask->maskedObject = this;
    scriptMask = mask;
}

void DisplayObject::endScriptMasks()
{
    setScriptMask(nullptr);
    if (maskedObject)
        maskedObject->setScriptMask(nullptr);
    for (const auto& child : children)
        child->endScriptMasks();
}

// Built from the innermost name outwards: clip b inside a gives "/b", then "/a/b", and on _level2
// "_level2/a/b".
QString DisplayObject::targetPath() const
{
    // Level 0 is "/"; the others are named in front ("_level2/clip").
    const DisplayObject* level = this;
    QString path;
    for (; level->parent; level = level->parent)
        path.prepend(QLatin1Char('/') + level->name);
    const bool levelZero = level->name.compare(QLatin1String("_level0"), Qt::CaseInsensitive) == 0;
    if (!levelZero)
        path.prepend(level->name);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

}  // namespace flash
