#pragma once

#include <QString>

// Applies the skin "PixOS.ssk" (a Qt style sheet) found in the current folder,
// or else in `dataFolder`; returns whether it did. Without the file the windows
// keep their plain look.
bool LoadSkin(const QString& dataFolder);
// The same, with the installed data folder (InstalledDataFolder).
bool LoadSkin();

// Where an installed player keeps its data (share/korvane beside its bin folder).
QString InstalledDataFolder();
