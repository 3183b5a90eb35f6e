/*
 * Translates Qt keys into the two numberings a movie uses. fromQtKey gives the code scripts see,
 * and keyPressCode turns such a code and the typed character into the one byte that key-press
 * conditions hold. Both are plain lookups without state and answer 0 for a key that has no code.
 */
#include "platform/flash/player/KeyCodes.h"

#include <Qt>

#include <map>

namespace flash::keys {

int fromQtKey(int qtKey, bool keypad)
{
    // Has to come before the plain digit test, which would return the digit itself: 5 on the
    // keypad gives 96 + 5 = 101, 5 on the main row gives 53.
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return NUMPAD_0 + (qtKey - Qt::Key_0);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // the same as the letter or digit
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return F1 + (qtKey - Qt::Key_F1);
    // The two characters of one key on a US keyboard share a code, so Shift does not change it:
    // both ; and : give 186. Qt reports Shift+Tab as Backtab, hence its second entry for TAB.
    static const std::map<int, int> kCodes{
        {Qt::Key_Backspace, BACKSPACE}, {Qt::Key_Tab, TAB}, {Qt::Key_Backtab, TAB},
        {Qt::Key_Return, ENTER}, {Qt::Key_Enter, ENTER}, {Qt::Key_Shift, SHIFT},
        {Qt::Key_Control, CONTROL}, {Qt::Key_Alt, ALT}, {Qt::Key_CapsLock, CAPSLOCK},
        {Qt::Key_Escape, ESCAPE}, {Qt::Key_Space, SPACE}, {Qt::Key_PageUp, PGUP},
        {Qt::Key_PageDown, PGDN}, {Qt::Key_End, END}, {Qt::Key_Home, HOME},
        {Qt::Key_Left, LEFT}, {Qt::Key_Up, UP}, {Qt::Key_Right, RIGHT}, {Qt::Key_Down, DOWN},
        {Qt::Key_Insert, INSERT}, {Qt::Key_Delete, DELETEKEY}, {Qt::Key_NumLock, NUMLOCK},
        {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222},
    };
    const auto found = kCodes.find(qtKey);
    return found == kCodes.end() ? 0 : found->second;
}

uint8_t keyPressCode(int code, char16_t character)
{
    static const std::map<int, uint8_t> kSpecial{
        {LEFT, 1}, {RIGHT, 2}, {HOME, 3}, {END, 4}, {INSERT, 5}, {DELETEKEY, 6}, {BACKSPACE, 8},
        {ENTER, 13}, {UP, 14}, {DOWN, 15}, {PGUP, 16}, {PGDN, 17}, {TAB, 18}, {ESCAPE, 19},
    };
    // Looked up before the character, so a special key keeps its number whatever character came
    // with it.
    const auto special = kSpecial.find(code);
    if (special != kSpecial.end())
        return special->second;
    // Control characters and everything from 128 up give 0, so the cast to one byte loses nothing.
    return character >= 32 && character < 128 ? static_cast<uint8_t>(character) : 0;
}

}  // namespace flash::keys
