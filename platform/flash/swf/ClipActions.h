#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace flash {

// The bytes of one block of actions (DoAction, DoInitAction, a button's or a
// clip's event handler), shared by every instance that runs them.
using ActionBlock = std::shared_ptr<const std::vector<uint8_t>>;

// The events of clip actions, as the bits of the format's 32-bit event flags.
enum ClipEvent : uint32_t {
    CLIP_LOAD = 1u << 0,
    CLIP_ENTER_FRAME = 1u << 1,
    CLIP_UNLOAD = 1u << 2,
    CLIP_MOUSE_MOVE = 1u << 3,
    CLIP_MOUSE_DOWN = 1u << 4,
    CLIP_MOUSE_UP = 1u << 5,
    CLIP_KEY_DOWN = 1u << 6,
    CLIP_KEY_UP = 1u << 7,
    CLIP_DATA = 1u << 8,
    CLIP_INITIALIZE = 1u << 9,
    CLIP_PRESS = 1u << 10,
    CLIP_RELEASE = 1u << 11,
    CLIP_RELEASE_OUTSIDE = 1u << 12,
    CLIP_ROLL_OVER = 1u << 13,
    CLIP_ROLL_OUT = 1u << 14,
    CLIP_DRAG_OVER = 1u << 15,
    CLIP_DRAG_OUT = 1u << 16,
    CLIP_KEY_PRESS = 1u << 17,
    CLIP_CONSTRUCT = 1u << 18,
};

// One onClipEvent handler of a PlaceObject2/3.
struct ClipAction {
    uint32_t events = 0;
    uint8_t keyCode = 0;  // for CLIP_KEY_PRESS
    ActionBlock code;
};
using ClipActions = std::vector<ClipAction>;

// The transitions of a button's conditional actions (DefineButton2), as the
// bits of the format's 16-bit condition field read little-endian.
enum ButtonCondition : uint16_t {
    BUTTON_IDLE_TO_OVER_UP = 1u << 0,       // roll over
    BUTTON_OVER_UP_TO_IDLE = 1u << 1,       // roll out
    BUTTON_OVER_UP_TO_OVER_DOWN = 1u << 2,  // press
    BUTTON_OVER_DOWN_TO_OVER_UP = 1u << 3,  // release
    BUTTON_OVER_DOWN_TO_OUT_DOWN = 1u << 4, // drag out
    BUTTON_OUT_DOWN_TO_OVER_DOWN = 1u << 5, // drag over
    BUTTON_OUT_DOWN_TO_IDLE = 1u << 6,      // release outside
    BUTTON_IDLE_TO_OVER_DOWN = 1u << 7,     // drag over (menus)
    BUTTON_OVER_DOWN_TO_IDLE = 1u << 8,     // drag out (menus)
};

struct ButtonAction {
    uint16_t conditions = 0;  // ButtonCondition bits; key presses are in keyCode
    uint8_t keyCode = 0;
    ActionBlock code;
};

}  // namespace flash
