#pragma once

#include "platform/registry/RegValue.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace registry {

// The per-user key store as a REGEDIT4 text file. Keys and value names are
// matched without regard to case, as the Windows registry matches them; keys
// and values the program does not know are kept and written back unchanged.
// Lines that cannot be read are skipped.
class RegistryFile {
public:
    // Stores larger than this are not read: the settings of one person come
    // nowhere near it, and a wrong file put in its place must not be read whole.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    // Reads `path`; a missing file is an empty store. Returns false (and why in
    // `error`) when the file exists but cannot be read: no permission, not a
    // regular file, or larger than kMaxBytes.
    bool load(const QString& path, QString* error = nullptr);
    // Writes the store to `path` atomically, creating its folder if needed.
    bool save(const QString& path, QString* error = nullptr) const;

    static RegistryFile parse(const QByteArray& text);
    QByteArray serialize() const;

    bool hasKey(const QString& key) const;
    void createKey(const QString& key);
    std::optional<RegValue> value(const QString& key, const QString& name) const;
    // Sets a value, creating its key when needed.
    void setValue(const QString& key, const QString& name, const RegValue& value);

    int skippedLines() const { return m_skippedLines; }

private:
    struct Key {
        QString path;
        std::vector<std::pair<QString, RegValue>> values;
    };
    Key* findKey(const QString& key);
    const Key* findKey(const QString& key) const;
    void parseLine(const QString& line, Key*& current);

    std::vector<Key> m_keys;
    int m_skippedLines = 0;
};

// "$XDG_CONFIG_HOME/Korvane/user.reg", with ~/.config when XDG_CONFIG_HOME is unset.
QString userStorePath();

}  // namespace registry
