#pragma once

#include "platform/flash/swf/Characters.h"
#include "platform/flash/swf/ColorTransform.h"
#include "platform/flash/swf/DisplayTimeline.h"

#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

namespace flash {

class CharacterDictionary;

// One placed character. Sprites and buttons hold their own children, so a
// copy of the root list is a complete snapshot of what is on the stage.
struct DisplayObject {
    uint16_t depth = 0;
    uint16_t characterId = 0;
    std::shared_ptr<const Character> character;  // null for an unknown or damaged character
    QTransform matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;                // > 0: a mask over depths up to this one
    bool visible = true;
    int frame = 0;                         // sprites: the frame shown
    int placedAt = 0;                      // the frame of its parent's timeline that created it
    uint8_t buttonState = ButtonCharacter::Up;
    uint8_t nesting = 0;                   // how many sprites and buttons hold it
    std::vector<DisplayObject> children;   // sorted by depth
};

using DisplayList = std::vector<DisplayObject>;

// Applies timelines to display lists: the frame's PlaceObject/RemoveObject
// changes, sprites playing inside their parents, button states.
//
// A damaged or hostile movie may nest clips that contain themselves, or whose
// instances double at every level. An instance nested kMaxNesting deep shows
// nothing inside it, and one update creates at most kMaxNewObjectsPerUpdate
// objects; the rest of that update's placements are dropped.
class DisplayListStepper {
public:
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxNewObjectsPerUpdate = 100000;

    explicit DisplayListStepper(CharacterDictionary& dictionary) : m_dictionary(dictionary) {}

    // Starts an update of the lists for root frame `frame` (a step or a change
    // of the pointer). The frame decides between redefinitions of a character id.
    void beginUpdate(int rootFrame)
    {
        m_rootFrame = rootFrame;
        m_newObjectsLeft = kMaxNewObjectsPerUpdate;
    }

    // Applies the root timeline's `frame` to the root list.
    void applyFrame(DisplayList& list, const DisplayTimeline& timeline, int frame) { applyFrame(list, timeline, frame, 0); }
    // Moves every sprite in `list` (and in its children) on by one frame.
    void advanceChildren(DisplayList& list);
    // Shows the button's records for `state` (Up, Over or Down).
    void setButtonState(DisplayObject& button, uint8_t state);

private:
    // `nesting`: that of the objects in `list`.
    void applyFrame(DisplayList& list, const DisplayTimeline& timeline, int frame, int nesting);
    // `rewinding`: a tag of a looping clip's first frame, which keeps the instance
    // of the same character already there instead of placing a new one.
    void apply(DisplayList& list, const DisplayOp& op, int frame, int nesting, bool rewinding = false);
    // Whether an object may be created at `nesting` in this update; counts it when it may.
    bool mayCreateObject(int nesting);
    void enter(DisplayObject& object);  // a new instance: sprite at frame 0, button up
    void advance(DisplayObject& object);
    void rewind(DisplayObject& object, const SpriteCharacter& sprite);

    CharacterDictionary& m_dictionary;
    int m_rootFrame = 0;
    int m_newObjectsLeft = kMaxNewObjectsPerUpdate;
};

}  // namespace flash
