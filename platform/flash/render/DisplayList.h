#pragma once

#include "platform/flash/render/Characters.h"
#include "platform/flash/render/ColorTransform.h"
#include "platform/flash/render/DisplayTimeline.h"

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
    std::vector<DisplayObject> children;   // sorted by depth
};

using DisplayList = std::vector<DisplayObject>;

// Applies timelines to display lists: the frame's PlaceObject/RemoveObject
// changes, sprites playing inside their parents, button states.
class DisplayListStepper {
public:
    explicit DisplayListStepper(CharacterDictionary& dictionary) : m_dictionary(dictionary) {}

    // The root frame being shown, which decides between redefinitions of a character id.
    void setRootFrame(int frame) { m_rootFrame = frame; }

    void applyFrame(DisplayList& list, const DisplayTimeline& timeline, int frame);
    // Moves every sprite in `list` (and in its children) on by one frame.
    void advanceChildren(DisplayList& list);
    // Shows the button's records for `state` (Up, Over or Down).
    void setButtonState(DisplayObject& button, uint8_t state);

private:
    // `rewinding`: a tag of a looping clip's first frame, which keeps the instance
    // of the same character already there instead of placing a new one.
    void apply(DisplayList& list, const DisplayOp& op, int frame, bool rewinding = false);
    void enter(DisplayObject& object);  // a new instance: sprite at frame 0, button up
    void advance(DisplayObject& object);
    void rewind(DisplayObject& object, const SpriteCharacter& sprite);

    CharacterDictionary& m_dictionary;
    int m_rootFrame = 0;
};

}  // namespace flash
