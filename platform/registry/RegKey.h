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
    // Opens an existing key; nothing when the key (or the store) does not exist.
    static std::optional<RegKey> Open(const QString& subKey, const QString& storePath = {});
    // Creates the key (and the store) if missing; false when that cannot be written.
    static bool Create(const QString& subKey, const QString& storePath = {});

    RegKey(RegKey&& other) noexcept;
    RegKey& operator=(RegKey&&) = delete;
    ~RegKey();

    std::optional<RegValue> QueryValue(const QString& name) const;
    void SetValue(const QString& name, const RegValue& value);
    // Writes the collected values; false when the store could not be written.
    bool Close();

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
