#pragma once

#include "core/PlayerSettings.h"
#include "engine/MediaPlayerSlot.h"
#include "ui/widgets/CWindowMagnet.h"

// What the windows of one run of the player share: the settings and their
// saving, the media player the main window makes, the "switching media" flag
// and the docking helper. The assembly hands each window only the pieces it uses.
struct PlayerSession {
    // Saving writes the settings to the user's key store.
    PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    PlayerSettings settings;
    SettingsSaver saveSettings;
    MediaPlayerSlot mediaPlayer;
    int switchingMedia = 0;
    CWindowMagnet windowMagnet;
};
