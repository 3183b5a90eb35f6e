/*
 * Gives access to one key under HKEY_CURRENT_USER through a snapshot of the store file. Open loads
 * the snapshot, which then answers QueryValue, while SetValue changes the snapshot and also queues
 * the write in m_pending. Close loads the file afresh, replays the queue onto it and saves that
 * copy, so the snapshot itself is not what reaches the disk.
 */
#include "platform/registry/RegKey.h"

#include <cstdio>

namespace registry {

namespace {

QString fullPath(const QString& subKey)
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + subKey;
}

QString storeOrDefault(const QString& storePath)
{
    return storePath.isEmpty() ? userStorePath() : storePath;
}

}  // namespace

RegKey::RegKey(QString storePath, QString keyPath, RegistryFile snapshot)
    : m_storePath(std::move(storePath)), m_keyPath(std::move(keyPath)), m_snapshot(std::move(snapshot))
{
}

RegKey::RegKey(RegKey&& other) noexcept
    : m_storePath(std::move(other.m_storePath)),
      m_keyPath(std::move(other.m_keyPath)),
      m_snapshot(std::move(other.m_snapshot)),
      m_pending(std::move(other.m_pending)),
      m_open(other.m_open)
{
    // Marks the source closed, so its destructor returns from Close at once and only the new
    // object saves the queue.
    other.m_open = false;
}

RegKey::~RegKey()
{
    QString error;
    if (!Close(&error))
        std::fprintf(stderr, "Korvane: settings not saved: %s\n", qUtf8Printable(error));
}

std::optional<RegKey> RegKey::Open(const QString& subKey, const QString& storePath, QString* error)
{
    const QString store = storeOrDefault(storePath);
    RegistryFile file;
    // A missing store loads as an empty one and fails at hasKey, which leaves `error` untouched.
    if (!file.load(store, error) || !file.hasKey(fullPath(subKey)))
        return std::nullopt;
    return RegKey(store, fullPath(subKey), std::move(file));
}

bool RegKey::Create(const QString& subKey, const QString& storePath, QString* error)
{
    const QString store = storeOrDefault(storePath);
    RegistryFile file;
    if (!file.load(store, error))
        return false;
    if (file.hasKey(fullPath(subKey)))
        return true;
    file.createKey(fullPath(subKey));
    return file.save(store, error);
}

std::optional<RegValue> RegKey::QueryValue(const QString& name) const
{
    return m_snapshot.value(m_keyPath, name);
}

void RegKey::SetValue(const QString& name, const RegValue& value)
{
    // Applied to the snapshot too, so QueryValue sees the write before Close has stored it.
    m_snapshot.setValue(m_keyPath, name, value);
    m_pending.emplace_back(name, value);
}

bool RegKey::Close(QString* error)
{
    if (!m_open)
        return true;
    // Cleared before the work, so the destructor does not save again after an explicit Close, even
    // a failed one.
    m_open = false;
    if (m_pending.empty())
        return true;
    // Merge into the store as it is now, so that a value written meanwhile by
    // another part of the program survives. A store that can no longer be read
    // is left as it is.
    RegistryFile current;
    if (!current.load(m_storePath, error))
        return false;
    // Replayed in call order, so the last value set for a name wins.
    for (const auto& [name, value] : m_pending)
        current.setValue(m_keyPath, name, value);
    return current.save(m_storePath, error);
}

}  // namespace registry
