#pragma once

#include "app/PlayerSettings.h"

#include <QString>

// Reads and writes PlayerSettings in the per-user key store
// (key "Software\Korvane\Directory"). `storePath` empty means the user's store.
class SettingsStore {
public:
    explicit SettingsStore(QString storePath = {}) : m_storePath(std::move(storePath)) {}

    // Defaults, the stored values that are well-formed, the two folders written
    // back, then the folder checks (whose corrections are not written). A store
    // that exists but cannot be read is reported and left as it is: the defaults
    // hold and nothing is written over it.
    void Load(PlayerSettings& settings) const;
    // Writes one group: 0 or 2 the general values, 1 the player-control values;
    // any other number writes nothing. A store that cannot be read or written
    // is reported (once per cause) and keeps what it held.
    void Save(const PlayerSettings& settings, int group) const;

    // The folders the defaults come from; empty documents/pictures locations fall back to the home folder.
    static QString DocumentsFolder();
    static QString PicturesFolder();

private:
    void ApplyDefaults(PlayerSettings& settings) const;
    // False when the store exists but could not be read.
    bool ReadStored(PlayerSettings& settings) const;
    void WriteFolders(const PlayerSettings& settings) const;
    void CheckFolders(PlayerSettings& settings) const;

    QString m_storePath;
};
