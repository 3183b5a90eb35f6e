#pragma once

#include "platform/flash/avm1/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace flash::avm1 {

// The script heap: every object scripts make, freed by a tracing collector
// (AS2 code is full of cycles: a prototype's constructor points back at it).
// A collection runs between scripts, never during one, once the heap has
// doubled since the last.
class Heap {
public:
    explicit Heap(bool caseSensitive) : m_rules{caseSensitive, caseSensitive} {}
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    // How the code running from now on compares property names (SWF 7 on: with case).
    void compareNamesWithCase(bool withCase) { m_rules.withCaseNow = withCase; }

    Object* make(Object::Kind kind, Object* proto);
    size_t size() const { return m_objects.size(); }
    bool wantsCollection() const { return m_objects.size() >= m_nextCollection; }
    // Frees every object the roots do not reach; `addRoots` pushes the roots.
    void collect(const std::function<void(std::vector<Object*>&)>& addRoots);

    static constexpr size_t kFirstCollection = 20000;

private:
    std::vector<std::unique_ptr<Object>> m_objects;
    size_t m_nextCollection = kFirstCollection;
    NameRules m_rules;  // its objects refer to it
};

}  // namespace flash::avm1
