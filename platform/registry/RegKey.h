#pragma once

#include "platform/registry/RegValue.h"
#include "platform/registry/RegistryFile.h"

#include <QString>

#include <utility>
#include <vector>
#include <optional>

namespace registry {

// The user's key "HKEY_CURRENT_USER\<subKey>" in the store file, opened for a
// few reads and writes. Writes are collected and written together by Close()
// (or the destructor), merged into the file as it is on disk then.
class RegKey {
public:
    // Opens an existing key; nothing when the key (or the store) does not exist,
    // or when the store exists but cannot be read (then why, in `error`).
    static std::optional<RegKey> Open(const QString& subKey, const QString& storePath = {},
                                      QString* error = nullptr);
    // Creates the key (and the store) if missing; false (and why, in `error`)
    // when the store cannot be read or written. A store that cannot be read is
    // never written over.
    static bool Create(const QString& subKey, const QString& storePath = {}, QString* error = nullptr);

    RegKey(RegKey&& other) noexcept;
    RegKey& operator=(RegKey&&) = delete;
    ~RegKey();

    std::optional<RegValue> QueryValue(const QString& name) const;
    void SetValue(const QString& name, const RegValue& value);
    // Writes the collected values, merged into the store as it is now; false
    // (and why, in `error`) when the store could not be read again or written.
    bool Close(QString* error = nullptr);

private:
    RegKey(QString storePath, QString keyPath, RegistryFile snapshot);

    QString m_storePath;
    QString m_keyPath;
    RegistryFile m_snapshot;  // the store as it was when opened, with the writes applied
    std::vector<std::pair<QString, RegValue>> m_pending;  // written since Open
    bool m_open = true;
};

// The program's own key, under HKEY_CURRENT_USER.
inline const QString kKorvaneKey = QStringLiteral("Software\\Korvane\\Directory");

}  // namespace registry
