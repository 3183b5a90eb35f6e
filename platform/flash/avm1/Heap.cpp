/*
 * Allocates script objects and frees them by mark and sweep. A collection takes its roots from the
 * caller, spreads marks from them through an explicit stack, erases what stayed unmarked and then
 * clears the marks. The next pass depends on that last step, since an object already marked is not
 * visited.
 */
#include "platform/flash/avm1/Heap.h"

#include <algorithm>

namespace flash::avm1 {

namespace {

void push(std::vector<Object*>& pending, Object* object)
{
    // Marking on push rather than on pop puts an object on the stack at most once, so cycles end.
    if (object && !object->marked) {
        object->marked = true;
        pending.push_back(object);
    }
}

void push(std::vector<Object*>& pending, const Value& value)
{
    if (value.type == Value::Type::Object)
        push(pending, value.object);
}

void markReachable(std::vector<Object*>& pending)
{
    while (!pending.empty()) {
        Object* object = pending.back();
        pending.pop_back();
        push(pending, object->proto);
        push(pending, object->constructorPrototype);
        push(pending, object->primitive);
        for (const Value& element : object->elements)
            push(pending, element);
        object->forEach([&](const QString&, Property& property) {
            push(pending, property.value);
            push(pending, property.getter);
            push(pending, property.setter);
        });
        for (const Object::Watch& watch : object->watches) {
            push(pending, watch.callback);
            push(pending, watch.userData);
        }
        if (object->script) {
            for (Object* scope : object->script->scope)
                push(pending, scope);
            push(pending, object->script->targetClip);
        }
    }
}

}  // namespace

// The heap keeps ownership; the pointer stays good while m_objects grows, until a collection finds
// the object unreachable.
Object* Heap::make(Object::Kind kind, Object* proto)
{
    m_objects.push_back(std::make_unique<Object>(kind, proto, m_rules));
    return m_objects.back().get();
}

void Heap::collect(const std::function<void(std::vector<Object*>&)>& addRoots)
{
    std::vector<Object*> roots;
    addRoots(roots);
    std::vector<Object*> pending;
    for (Object* root : roots)
        push(pending, root);
    markReachable(pending);
    std::erase_if(m_objects, [](const std::unique_ptr<Object>& object) { return !object->marked; });
    for (const auto& object : m_objects)
        object->marked = false;
    // 15000 survivors put the next collection at 30000 objects; 8000 would give 16000, so the
    // floor of 20000 applies.
    m_nextCollection = std::max(kFirstCollection, 2 * m_objects.size());
}

}  // namespace flash::avm1
