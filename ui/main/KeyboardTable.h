#pragma once

#include <QKeyCombination>

#include <functional>
#include <span>

class QWidget;

// The main window's keys besides Enter and Escape, each the command a button
// or menu item of the same action sends.
struct KeyBinding {
    QKeyCombination keys;
    int command;
};

std::span<const KeyBinding> KeyboardTable();

// Makes each key of the table, pressed anywhere in `window` (a focused button
// or slider included), send its command to `onCommand`. A widget that wants a
// key for itself (a movie listening for it) claims it with a ShortcutOverride.
void InstallKeyboardTable(QWidget* window, const std::function<void(int command)>& onCommand);
