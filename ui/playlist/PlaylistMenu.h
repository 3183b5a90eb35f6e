#pragma once

class QMenu;
class QWidget;

// Menu 201 of the playlist window: five popups, opened by the window's buttons.
// Every command item carries its command id (res::CommandIdOf).
namespace playlist_menu {

enum Popup { POPUP_PLAYLIST = 0, POPUP_ADD = 1, POPUP_DELETE = 2, POPUP_SELECT = 3, POPUP_SORT = 4 };

QMenu* Create(QWidget* parent);

// Popup `index` of the menu; null when there is none.
QMenu* PopupOf(const QMenu* menu, int index);

}  // namespace playlist_menu
