#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

// Menu 181: the pop-up menu of the video view and of the Flash control.
// Every command item carries its command id as its data and its object name.
namespace res {

// Builds the menu's one popup ("POP"), owned by `parent` when one is given.
QMenu* CreatePopupMenu181(QWidget* parent = nullptr);

// The item with command `id` anywhere in `menu` or its sub-menus; null when none.
QAction* FindCommand(const QMenu* menu, int id);

// The command id an item carries; 0 for separators, sub-menus and foreign items.
int CommandIdOf(const QAction* action);

// Adds a command item with `text` and `id` to `menu`.
QAction* AddCommand(QMenu* menu, const QString& text, int id);

}  // namespace res
