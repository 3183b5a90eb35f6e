/*
 * Plays timelines into display lists kept sorted by depth. A frame's operations change, replace,
 * create or remove objects, and a new sprite or button is filled with its own children at once,
 * which recurses through the nested levels. On later frames the children move on before their
 * clip's own operations apply. beginUpdate() has to come first in an update, as it sets the root
 * frame for dictionary lookups and refills the budget of new objects that all levels share.
 */
#include "platform/flash/player/DisplayList.h"

#include "platform/flash/swf/CharacterDictionary.h"

#include <algorithm>

namespace flash {

namespace {

// Gives the first object at `depth` or above it, which is also where a new one belongs. It needs a
// sorted list, and the object found may have another depth.
DisplayList::iterator findDepth(DisplayList& list, uint16_t depth)
{
    return std::lower_bound(list.begin(), list.end(), depth,
                            [](const DisplayObject& o, uint16_t d) { return o.depth < d; });
}

const SpriteCharacter* spriteOf(const DisplayObject& object)
{
    return object.character && object.character->kind == Character::Kind::Sprite
               ? static_cast<const SpriteCharacter*>(object.character.get())
               : nullptr;
}

const ButtonCharacter* buttonOf(const DisplayObject& object)
{
    return object.character && object.character->kind == Character::Kind::Button
               ? static_cast<const ButtonCharacter*>(object.character.get())
               : nullptr;
}

}  // namespace

void DisplayListStepper::applyFrame(DisplayList& list, const DisplayTimeline& timeline, int frame, int nesting)
{
    // A sprite without frames arrives here with frame 0 from enter() and simply stays empty.
    if (frame < 0 || frame >= timeline.frameCount())
        return;
    for (const DisplayOp& op : timeline.frames[static_cast<size_t>(frame)])
        apply(list, op, frame, nesting);
}

bool DisplayListStepper::mayCreateObject(int nesting)
{
    // Nesting 64 is still allowed and 65 refused, which ends the recursion of clips that contain
    // themselves. Only a yes uses up the budget.
    if (nesting > kMaxNesting || m_newObjectsLeft <= 0)
        return false;
    --m_newObjectsLeft;
    return true;
}

void DisplayListStepper::apply(DisplayList& list, const DisplayOp& op, int frame, int nesting, bool rewinding)
{
    auto at = findDepth(list, op.depth);
    const bool occupied = at != list.end() && at->depth == op.depth;
    if (op.kind == DisplayOp::Kind::Remove) {
        if (occupied)
            list.erase(at);
        return;
    }

    DisplayObject* object = nullptr;
    bool fresh = false;
    // On a loop, a first-frame tag naming the same character leaves the instance and its children
    // playing. Another character id replaces it.
    const bool keepsInstance = rewinding && occupied && op.characterId && *op.characterId == at->characterId;
    if ((op.move || keepsInstance) && occupied) {
        object = &*at;
        // Swapping the character in place keeps the matrix, colours and other settings that the
        // operation doesn't give, and takes nothing from the object budget.
        if (op.characterId && *op.characterId != object->characterId) {
            object->characterId = *op.characterId;
            object->character = m_dictionary.get(*op.characterId, m_rootFrame);
            object->children.clear();
            object->frame = 0;
            // A swap after the first frame counts as a later placement, so rewind() removes it.
            object->placedAt = frame;
            fresh = true;
        }
    } else if (op.characterId && mayCreateObject(nesting)) {
        DisplayObject created;
        created.depth = op.depth;
        created.characterId = *op.characterId;
        created.character = m_dictionary.get(*op.characterId, m_rootFrame);
        created.placedAt = frame;
        // Fits in uint8_t because mayCreateObject() has refused anything above kMaxNesting.
        created.nesting = static_cast<uint8_t>(nesting);
        if (occupied)
            *at = std::move(created);
        else
            at = list.insert(at, std::move(created));
        object = &*at;
        fresh = true;
    } else {
        return;  // nothing at the depth to modify, or no new object allowed
    }

    if (op.matrix)
        object->matrix = *op.matrix;
    if (op.colorTransform)
        object->colorTransform = *op.colorTransform;
    if (op.ratio)
        object->ratio = *op.ratio;
    if (op.clipDepth)
        object->clipDepth = *op.clipDepth;
    if (op.visible)
        object->visible = *op.visible;
    // Only new or swapped objects are entered, so moving a clip doesn't restart it.
    if (fresh)
        enter(*object);
}

void DisplayListStepper::enter(DisplayObject& object)
{
    if (const SpriteCharacter* sprite = spriteOf(object)) {
        object.frame = 0;
        object.children.clear();
        applyFrame(object.children, sprite->timeline, 0, object.nesting + 1);
    } else if (buttonOf(object)) {
        // New objects start out marked Up, and setButtonState() would return without creating
        // children if the state already matched.
        object.buttonState = 0;
        setButtonState(object, ButtonCharacter::Up);
    }
}

void DisplayListStepper::setButtonState(DisplayObject& button, uint8_t state)
{
    const ButtonCharacter* character = buttonOf(button);
    // An unchanged state must not rebuild the children, which would restart their clips.
    if (!character || button.buttonState == state)
        return;
    button.buttonState = state;
    button.children.clear();
    for (const ButtonCharacter::Record& record : character->records) {
        // The state is tested first, so records that aren't shown don't use up the budget.
        if (!(record.states & state) || !mayCreateObject(button.nesting + 1))
            continue;
        DisplayObject child;
        child.nesting = static_cast<uint8_t>(button.nesting + 1);
        child.depth = record.depth;
        child.characterId = record.characterId;
        child.character = m_dictionary.get(record.characterId, m_rootFrame);
        child.matrix = record.matrix;
        child.colorTransform = record.colorTransform;
        auto at = findDepth(button.children, child.depth);
        at = button.children.insert(at, std::move(child));
        enter(*at);
    }
}

void DisplayListStepper::advanceChildren(DisplayList& list)
{
    for (DisplayObject& object : list)
        advance(object);
}

void DisplayListStepper::advance(DisplayObject& object)
{
    const SpriteCharacter* sprite = spriteOf(object);
    if (!sprite) {
        advanceChildren(object.children);  // a button's children keep playing
        return;
    }
    const int count = sprite->timeline.frameCount();
    if (count <= 1) {
        advanceChildren(object.children);
        return;
    }
    // Children go first, so that a clip placed by this clip's next frame begins at its frame 0
    // instead of being moved on at once.
    advanceChildren(object.children);
    // With 3 frames, frame 2 is the last: 2 + 1 >= 3 rewinds.
    if (object.frame + 1 >= count) {
        rewind(object, *sprite);
        return;
    }
    ++object.frame;
    applyFrame(object.children, sprite->timeline, object.frame, object.nesting + 1);
}

// A clip loops as the Flash Player rewinds it: the instances placed after its
// first frame go, those there since the first frame stay (their own clips play
// on), and the first frame's tags are applied again.
void DisplayListStepper::rewind(DisplayObject& object, const SpriteCharacter& sprite)
{
    object.frame = 0;
    // Erasing comes before the tags, or a later instance of the same character would be kept in
    // place of a new one.
    std::erase_if(object.children, [](const DisplayObject& child) { return child.placedAt > 0; });
    // advance() rewinds only clips of two or more frames, so front() exists.
    for (const DisplayOp& op : sprite.timeline.frames.front())
        apply(object.children, op, 0, object.nesting + 1, true);
}

}  // namespace flash
