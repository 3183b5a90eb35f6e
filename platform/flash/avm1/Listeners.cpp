// addListener and removeListener, and events sent to an object and its listeners.

#include "platform/flash/avm1/Listeners.h"

#include "platform/flash/avm1/Interpreter.h"

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Lets a native function read a parameter the script left out: an index past the end gives an
// undefined Value instead of reading out of range.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

}  // namespace

void notifyListeners(Interpreter& vm, const Value& source, const QString& event, const Args& args)
{
    const Value handler = vm.getMember(source, event);
    // A missing handler, or a member of that name that is no function, is passed over silently.
    if (handler.isObject() && handler.object->isFunction())
        vm.call(handler, source, args);
    // Looked up only after the source's own handler has run, so a listener added or removed by
    // that handler already counts for this event.
    const Value listeners = vm.getMember(source, QStringLiteral("_listeners"));
    if (!listeners.isObject() || listeners.object->kind != Object::Kind::Array)
        return;
    // A listener may call addListener or removeListener while it is being told, which would change
    // the array under the loop. With the copy, one removed midway still hears this event and one
    // added waits for the next.
    const std::vector<Value> copy = listeners.object->elements;
    for (const Value& listener : copy) {
        const Value method = vm.getMember(listener, event);
        if (method.isObject() && method.object->isFunction())
            vm.call(method, listener, args);
    }
}

void addListenerMethods(Interpreter& vm, Object* on)
{
    on->set(QStringLiteral("addListener"), Value(vm.newFunction([](Interpreter& vm, const Value& self, Args& args) {
                Value list = vm.getMember(self, QStringLiteral("_listeners"));
                if (!list.isObject() || list.object->kind != Object::Kind::Array) {
                    list = Value(vm.newArray());
                    vm.setMember(self, QStringLiteral("_listeners"), list);
                    // setMember takes no flags, so the new property is looked up again to hide it
                    // from enumeration.
                    if (self.isObject())
                        if (Property* p = self.object->find(QStringLiteral("_listeners")))
                            p->flags |= DONT_ENUM;
                }
                auto& elements = list.object->elements;
                const Value listener = arg(args, 0);
                // Objects are compared by identity: adding the same one again leaves the list as
                // it is and still answers true, so it hears an event once.
                for (const Value& present : elements)
                    if (present.isObject() && listener.isObject() && present.object == listener.object)
                        return Value(true);
                elements.push_back(listener);
                return Value(true);
            })),
            DONT_ENUM);
    on->set(QStringLiteral("removeListener"), Value(vm.newFunction([](Interpreter& vm, const Value& self, Args& args) {
                const Value list = vm.getMember(self, QStringLiteral("_listeners"));
                const Value listener = arg(args, 0);
                if (!list.isObject() || list.object->kind != Object::Kind::Array || !listener.isObject())
                    return Value(false);
                auto& elements = list.object->elements;
                for (auto it = elements.begin(); it != elements.end(); ++it) {
                    if (it->isObject() && it->object == listener.object) {
                        // erase invalidates the iterator, so the loop must end here.
                        elements.erase(it);
                        return Value(true);
                    }
                }
                return Value(false);
            })),
            DONT_ENUM);
}

}  // namespace flash::avm1
