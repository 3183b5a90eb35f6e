#pragma once

#include <QString>

#include <functional>

// The persisted settings. Fields are read and assigned directly by the windows;
// an assignment becomes persistent with the next SaveSettings of its group.
struct PlayerSettings {
    QString currentPath;       // "CurrentPath": the data folder (default playlist lives here)
    QString tempPath;          // "TempPath": bookmark files and temporary captures
    int noCheckUpgrade = 0;    // "No_check_upgrade"
    QString captureImagePath;  // "captureIamgePath" (spelled so in the store)
    int captureImageStore = 1; // "captureImageStore"
    int playlistLoopPlay = 0;  // "playlist_loopplay"
    int playlistAutoSave = 1;  // "playlist_autosave"
    int playlistAutoPlay = 0;  // "playlist_autoplay"
    int playlistShuffle = 0;   // "playlist_shuffle"
    int balancePos = 10;       // "Balance_pos"
    int forwardType = 0;       // "forward_type": 0 frames, otherwise per cent
    int forwardTimeValue = 10;    // "forward_time_value"
    int forwardPercentValue = 10; // "forward_percent_value"
    QString dvdSource;         // "DvdSource": the DVD to play (a device, folder or image); empty: the first drive
};

// Save groups of SaveSettings.
enum SettingsGroup { SETTINGS_GENERAL = 0, SETTINGS_PLAYER_CONTROL = 1, SETTINGS_GENERAL_PAGE = 2 };

// Makes the current values of one group (a SettingsGroup) persistent.
using SettingsSaver = std::function<void(int group)>;
