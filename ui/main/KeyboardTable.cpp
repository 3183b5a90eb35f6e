/*
 * Binds key combinations to command numbers in one fixed table and turns its entries into
 * shortcuts on a window, which pass the number to a callback.
 */
#include "ui/main/KeyboardTable.h"

#include "res/CommandIds.h"

#include <QShortcut>
#include <QWidget>

#include <array>

std::span<const KeyBinding> KeyboardTable()
{
    // Static storage keeps the returned span valid after the call. Two keys may share a command,
    // as F and F11 do.
    static const std::array<KeyBinding, 15> table = {{
        {Qt::Key_Space, ids::IDC_PLAY},
        {Qt::Key_Left, ids::IDC_REWIND},
        {Qt::Key_Right, ids::IDC_FAST_FORWARD},
        {Qt::Key_Comma, ids::ID_FRAME_BACK},
        {Qt::Key_Period, ids::ID_FRAME_FORWARD},
        {Qt::Key_PageUp, ids::IDC_PREVIOUS},
        {Qt::Key_PageDown, ids::IDC_NEXT},
        {Qt::Key_F, ids::ID_FULL_SCREEN},
        {Qt::Key_F11, ids::ID_FULL_SCREEN},
        {Qt::Key_Up, ids::ID_VOLUME_UP},
        {Qt::Key_Down, ids::ID_VOLUME_DOWN},
        {Qt::Key_M, ids::IDC_MUTE},
        {Qt::CTRL | Qt::Key_O, ids::ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_B, ids::ID_ADD_BOOKMARK},
        {Qt::CTRL | Qt::Key_Q, ids::ID_APP_EXIT},
    }};
    return table;
}

void InstallKeyboardTable(QWidget* window, const std::function<void(int)>& onCommand)
{
    for (const KeyBinding& binding : KeyboardTable()) {
        // The window owns the shortcut and deletes it. The lambda holds its own copy of
        // `onCommand`, so the caller's function object need not outlive this call.
        auto* shortcut = new QShortcut(QKeySequence(binding.keys), window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        const int command = binding.command;
        QObject::connect(shortcut, &QShortcut::activated, window, [onCommand, command] { onCommand(command); });
    }
}
