#pragma once

#include <cstdint>

namespace flash {

// The key codes movies see (Key.getCode, the Key constants): the virtual key
// codes of the desktop the Flash Player came from.
namespace keys {

enum Code : int {
    BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALT = 18, CAPSLOCK = 20,
    ESCAPE = 27, SPACE = 32, PGUP = 33, PGDN = 34, END = 35, HOME = 36,
    LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, INSERT = 45, DELETEKEY = 46,
    NUMPAD_0 = 96, F1 = 112, NUMLOCK = 144,
};

// The code of the Qt key `qtKey` (Qt::Key); 0 for keys movies never saw.
// `keypad`: the key came from the numeric keypad.
int fromQtKey(int qtKey, bool keypad);
// The code a button's or a clip's key-press condition uses for a key:
// 1 to 19 for the keys that type nothing, the character's code otherwise;
// 0 when it has none.
uint8_t keyPressCode(int code, char16_t character);

}  // namespace keys
}  // namespace flash
