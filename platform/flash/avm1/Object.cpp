#include "platform/flash/avm1/Object.h"

namespace flash::avm1 {

Property* Object::find(const QString& name)
{
    auto found = m_index.constFind(keyOf(name));
    return found == m_index.constEnd() ? nullptr : &m_entries[*found].property;
}

const Property* Object::find(const QString& name) const
{
    auto found = m_index.constFind(keyOf(name));
    return found == m_index.constEnd() ? nullptr : &m_entries[*found].property;
}

Property& Object::set(const QString& name, const Value& value, uint8_t flags)
{
    if (Property* existing = find(name)) {
        existing->value = value;
        return *existing;
    }
    // Drop the holes left by removed properties once they outnumber the live ones.
    if (m_entries.size() > 16 && m_entries.size() > 2 * m_index.size()) {
        std::vector<Entry> kept;
        kept.reserve(m_index.size() + 1);
        m_index.clear();
        for (Entry& entry : m_entries) {
            if (entry.removed)
                continue;
            m_index.insert(keyOf(entry.name), kept.size());
            kept.push_back(std::move(entry));
        }
        m_entries = std::move(kept);
    }
    m_index.insert(keyOf(name), m_entries.size());
    m_entries.push_back({name, Property{value, flags, nullptr, nullptr}, false});
    return m_entries.back().property;
}

bool Object::remove(const QString& name)
{
    auto found = m_index.find(keyOf(name));
    if (found == m_index.end())
        return false;
    Entry& entry = m_entries[*found];
    if (entry.property.flags & DONT_DELETE)
        return false;
    entry.removed = true;
    entry.property = Property{};
    m_index.erase(found);
    return true;
}

std::vector<QString> Object::names() const
{
    std::vector<QString> out;
    out.reserve(m_index.size());
    for (const Entry& entry : m_entries)
        if (!entry.removed)
            out.push_back(entry.name);
    return out;
}

void Object::forEach(const std::function<void(const QString&, Property&)>& visit)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].removed)
            visit(m_entries[i].name, m_entries[i].property);
}

}  // namespace flash::avm1
