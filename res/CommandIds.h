#pragma once

// Command and control ids. A button, a menu item and a forwarded command with
// the same id do the same thing, so every window routes by these numbers.
namespace ids {

// Main window controls (dialog 103).
constexpr int IDC_PLAY = 1005;
constexpr int IDC_PAUSE = 1009;
constexpr int IDC_PREVIOUS = 1006;
constexpr int IDC_NEXT = 1023;
constexpr int IDC_STOP = 1011;
constexpr int IDC_REWIND = 1010;
constexpr int IDC_FAST_FORWARD = 1008;
constexpr int IDC_PLAYLIST = 1048;
constexpr int IDC_SETTINGS = 1038;
constexpr int IDC_SEEK_SLIDER = 1043;
constexpr int IDC_VOLUME_SLIDER = 1044;
constexpr int IDC_MUTE = 1053;
constexpr int IDC_VOLUME_LABEL = 1052;
constexpr int IDC_CAPTURE = 1046;
constexpr int IDC_FASTER = 1037;
constexpr int IDC_SLOWER = 1041;
constexpr int IDC_FIT_WINDOW = 1012;
constexpr int IDC_ZOOM_IN = 1015;
constexpr int IDC_ZOOM_OUT = 1017;
constexpr int IDC_NORMAL_SIZE = 1019;
constexpr int IDC_FULL_SCREEN = 1020;
constexpr int IDC_DVD_MENU = 1025;
constexpr int IDC_SINGLE_STEP = 1035;
constexpr int IDC_PLAY_DVD = 1036;
constexpr int IDC_FLASH = 1063;

// Menu commands (menus 128, 138, 181).
constexpr int ID_FILE_OPEN = 32812;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_SHOW_HIDE_PLAYLIST = 32777;
constexpr int ID_TOP_WINDOW = 32783;
constexpr int ID_ZOOM_IN = 32796;
constexpr int ID_ZOOM_OUT = 32797;
constexpr int ID_FIT_WINDOW = 32798;
constexpr int ID_NORMAL_SIZE = 32799;
constexpr int ID_FULL_SCREEN = 32800;
constexpr int ID_PLAY_PAUSE = 32802;
constexpr int ID_SETTINGS = 32806;
constexpr int ID_UPGRADE = 32810;
constexpr int ID_ADD_BOOKMARK = 32830;
constexpr int ID_DELETE_BOOKMARK = 32831;
constexpr int ID_TRAY_SHOW = 32904;
constexpr int ID_TRAY_CLOSE = 32905;
constexpr int ID_VOLUME_UP = 32911;
constexpr int ID_VOLUME_DOWN = 32912;
constexpr int ID_SYSTEM_ABOUT = 16;
// Keyboard only: one frame back or forward while a movie is paused.
constexpr int ID_FRAME_BACK = 33001;
constexpr int ID_FRAME_FORWARD = 33002;

// Playlist commands (menus 201 and 181).
constexpr int ID_SAVE_PLAYLIST_AS = 32841;
constexpr int ID_OPEN_PLAYLIST = 32842;
constexpr int ID_AUTO_SAVE_PLAYLIST = 32843;
constexpr int ID_REMOVE_SELECTED = 32847;
constexpr int ID_REMOVE_UNSELECTED = 32848;
constexpr int ID_REMOVE_ALL = 32849;
constexpr int ID_SELECT_ALL = 32850;
constexpr int ID_INVERT_SELECTION = 32851;
constexpr int ID_SORT_BY_FOLDER = 32855;
constexpr int ID_SORT_BY_NAME = 32856;
constexpr int ID_SORT_BY_NAME_REVERSED = 32857;
constexpr int ID_ADD_FILES = 32858;
constexpr int ID_ADD_DIRECTORY = 32859;
constexpr int ID_SORT_BY_FOLDER_REVERSED = 32861;
constexpr int ID_REPEAT_PLAYLIST = 32865;
constexpr int ID_SHUFFLE_PLAYLIST = 32866;
constexpr int ID_PLAY_WHEN_LOADED = 32867;

// Playlist window buttons (dialog 105).
constexpr int IDC_PL_ADD = 1001;
constexpr int IDC_PL_BOOKMARK = 1002;
constexpr int IDC_PL_LIST = 1004;
constexpr int IDC_PL_LOOP = 1007;
constexpr int IDC_PL_DELETE = 1040;
constexpr int IDC_PL_SELECT = 10051;
constexpr int IDC_PL_SORT = 10061;

// Bookmark list pop-up (menu 177).
constexpr int ID_BOOKMARK_RENAME = 32772;
constexpr int ID_BOOKMARK_DELETE = 32773;
constexpr int ID_BOOKMARK_EMPTY = 32831;

}  // namespace ids

namespace ids {

// Bookmark titles listed in the pop-up menus: item i carries ID_BOOKMARK_ITEM_FIRST + i.
// The range lies apart from every other command and from the DVD menus (40040-42150),
// so the player commands keep their meaning whatever the number of bookmarks.
constexpr int ID_BOOKMARK_ITEM_FIRST = 50001;
constexpr int ID_BOOKMARK_ITEM_LAST = 56999;

// Command posted to the video view when a disc has no first-play chain: play title 1.
constexpr int ID_DVD_PLAY_TITLE_1 = 40043;

// Playlist view pop-up (menu 173, never shown; the commands still reach the view).
constexpr int ID_PLAYLIST_REMOVE_SELECTED = 32918;
constexpr int ID_PLAYLIST_EMPTY = 32919;
constexpr int ID_PLAYLIST_ADD_FILES = 32920;

}  // namespace ids

namespace ids {

// Bookmark list pop-up (menu 177): "Add...".
constexpr int ID_BOOKMARK_ADD = 32771;

}  // namespace ids
