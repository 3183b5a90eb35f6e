/*
 * Keeps an object's own properties in m_entries, in creation order, and finds them through hash
 * indexes from name to position. Lookups go through indexNow, which picks the index that matches
 * how the running code compares names. Removal leaves a hole, so the positions held in the indexes
 * stay right; set later squeezes the holes out and reindexes. A change to the entries must reach
 * m_index, and m_otherIndex too once it exists.
 */
#include "platform/flash/avm1/Object.h"

namespace flash::avm1 {

// Names that differ only in case are one name without case: its index holds the first of them.
void Object::addToIndex(Index& index, bool withCase, size_t entry) const
{
    const QString key = keyOf(m_entries[entry].name, withCase);
    if (withCase || !index.contains(key))
        index.insert(key, entry);
}

void Object::removeFromIndex(Index& index, bool withCase, size_t entry) const
{
    const QString key = keyOf(m_entries[entry].name, withCase);
    const auto found = index.find(key);
    // Without case, an entry hidden behind another that differs only in case is not in the index,
    // so nothing is taken out.
    if (found == index.end() || *found != entry)
        return;
    index.erase(found);
    if (withCase)
        return;
    // Another live name that differs only in case takes the freed place: with "Foo" and "foo"
    // stored, removing "Foo" lets "foo" answer for both.
    for (size_t other = 0; other < m_entries.size(); ++other) {
        if (other != entry && !m_entries[other].removed && m_entries[other].name.toLower() == key) {
            index.insert(key, other);
            return;
        }
    }
}

const Object::Index& Object::indexNow() const
{
    if (m_rules.withCaseNow == m_rules.keyedWithCase)
        return m_index;
    if (!m_otherIndex) {
        m_otherIndex = std::make_unique<Index>();
        for (size_t entry = 0; entry < m_entries.size(); ++entry)
            if (!m_entries[entry].removed)
                addToIndex(*m_otherIndex, m_rules.withCaseNow, entry);
    }
    return *m_otherIndex;
}

std::optional<size_t> Object::entryNamed(const QString& name) const
{
    const Index& index = indexNow();
    const auto found = index.constFind(keyOf(name, m_rules.withCaseNow));
    return found == index.constEnd() ? std::nullopt : std::optional<size_t>(*found);
}

Property* Object::find(const QString& name)
{
    const auto entry = entryNamed(name);
    return entry ? &m_entries[*entry].property : nullptr;
}

const Property* Object::find(const QString& name) const
{
    const auto entry = entryNamed(name);
    return entry ? &m_entries[*entry].property : nullptr;
}

// Call it only when no holes are left: it indexes the entries without looking at `removed`.
void Object::reindex()
{
    m_index.clear();
    for (size_t entry = 0; entry < m_entries.size(); ++entry)
        addToIndex(m_index, m_rules.keyedWithCase, entry);
    m_otherIndex.reset();
}

Property& Object::set(const QString& name, const Value& value, uint8_t flags)
{
    if (Property* existing = find(name)) {
        // An existing property keeps its flags, accessors and spelling; `flags` counts only for a
        // new one.
        existing->value = value;
        return *existing;
    }
    // Drop the holes left by removed properties once they outnumber the live ones.
    if (m_entries.size() > 16 && m_entries.size() > 2 * m_live) {
        // With 17 entries, 8 live ones lead here (17 > 16) and 9 do not (17 < 18).
        std::erase_if(m_entries, [](const Entry& entry) { return entry.removed; });
        reindex();
    }
    m_entries.push_back({name, Property{value, flags, nullptr, nullptr}, false});
    ++m_live;
    addToIndex(m_index, m_rules.keyedWithCase, m_entries.size() - 1);
    if (m_otherIndex)
        addToIndex(*m_otherIndex, !m_rules.keyedWithCase, m_entries.size() - 1);
    // The reference points into m_entries, so adding another property can invalidate it.
    return m_entries.back().property;
}

bool Object::remove(const QString& name)
{
    const auto found = entryNamed(name);
    if (!found)
        return false;
    Entry& entry = m_entries[*found];
    if (entry.property.flags & DONT_DELETE)
        return false;
    removeFromIndex(m_index, m_rules.keyedWithCase, *found);
    if (m_otherIndex)
        removeFromIndex(*m_otherIndex, !m_rules.keyedWithCase, *found);
    entry.removed = true;
    entry.property = Property{};
    --m_live;
    return true;
}

std::vector<QString> Object::names() const
{
    std::vector<QString> out;
    out.reserve(m_live);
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
