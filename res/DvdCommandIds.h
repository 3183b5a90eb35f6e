#pragma once

#include "res/CommandIds.h"  // ID_DVD_PLAY_TITLE_1 (40043)

// Command numbers of the DVD menus and of the DVD navigation commands.
namespace ids {

// Navigation commands (posted, or sent by a caller; no menu item carries them).
constexpr int ID_DVD_NEXT_CHAPTER = 40040;
constexpr int ID_DVD_PREVIOUS_CHAPTER = 40041;
constexpr int ID_DVD_REPLAY_CHAPTER = 40042;
constexpr int ID_DVD_TITLE_MENU = 40050;
constexpr int ID_DVD_ROOT_MENU = 40051;
constexpr int ID_DVD_RESUME = 40056;
constexpr int ID_DVD_CLOSED_CAPTIONS = 40070;
constexpr int ID_DVD_SUBPICTURES_SHOWN = 40071;

// Menu items: the first number of each range, and the last one acted on.
constexpr int ID_DVD_SUBPICTURE_FIRST = 41000;  // + stream (from 0), streams 0..19
constexpr int ID_DVD_SUBPICTURE_LAST = 41019;
constexpr int ID_DVD_AUDIO_FIRST = 41020;       // + stream (from 0)
constexpr int ID_DVD_AUDIO_LAST = 41030;
constexpr int ID_DVD_ANGLE_FIRST = 41040;       // + angle (from 1); 41040 "Default Angle"
constexpr int ID_DVD_ANGLE_LAST = 41050;
constexpr int ID_DVD_PRESENTATION_FIRST = 41060;
constexpr int ID_DVD_PRESENTATION_LAST = 41063;
constexpr int ID_DVD_TITLE_FIRST = 41100;       // + title (from 1)
constexpr int ID_DVD_TITLE_LAST = 41150;
// Subpicture streams 20..31 live apart from the audio numbers: + stream.
constexpr int ID_DVD_SUBPICTURE_HIGH_FIRST = 41200;
constexpr int ID_DVD_SUBPICTURE_HIGH_LAST = 41231;
constexpr int ID_DVD_CHAPTER_FIRST = 42000;     // + chapter (from 1)
constexpr int ID_DVD_CHAPTER_LAST = 42050;
constexpr int ID_DVD_LANGUAGE_FIRST = 42100;    // + index (from 0)
constexpr int ID_DVD_LANGUAGE_LAST = 42150;

// Commands the DVD adds to the program's menus.
constexpr int ID_OPEN_DVD_FOLDER = 32951;       // File: "Open DVD Folder or Image..."

}  // namespace ids
