// Key and Mouse: the keyboard and the pointer as scripts see them, and the
// listeners they tell of presses, releases and moves.

#include "platform/flash/avm1/InputObjects.h"

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/KeyCodes.h"
#include "platform/flash/player/RunningMovie.h"

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

const QString kListeners = QStringLiteral("_listeners");

// Scripts may pass fewer arguments than a method takes; a missing one reads as undefined.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

void method(Interpreter& vm, Object* on, const char* name, NativeFunction f)
{
    on->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
}

// Looks the array up afresh on each use, because `_listeners` is an ordinary property that scripts
// can replace. Gives null when `self` is not an object or the property is missing or not an array,
// and callers must check for that.
Object* listenersOf(const Value& self)
{
    if (!self.isObject())
        return nullptr;
    const Property* p = self.object->find(kListeners);
    return p && p->value.isObject() && p->value.object->kind == Object::Kind::Array ? p->value.object : nullptr;
}

// Expects `listener` to hold an object, which both callers check first. Matches by identity, drops
// the first match only and returns at once, as the erase invalidates the iterator.
bool removeListener(Object* listeners, const Value& listener)
{
    auto& list = listeners->elements;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->isObject() && it->object == listener.object) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

// An object that keeps listeners: addListener, removeListener. A Key
// listener makes the movie claim the keys.
Object* makeBroadcaster(Interpreter& vm, const QString& name, bool claimsKeys)
{
    Object* object = vm.newObject();
    object->set(kListeners, Value(vm.newArray()), DONT_ENUM | DONT_DELETE);
    method(vm, object, "addListener", [claimsKeys](Interpreter& vm, const Value& self, Args& args) {
        Object* listeners = listenersOf(self);
        const Value listener = arg(args, 0);
        if (!listeners || !listener.isObject())
            return Value(false);
        // Comes after the checks, so a rejected call does not claim the keys.
        if (claimsKeys)
            vm.movie().input().claimKeys();
        // Removing first keeps a listener from being entered twice and moves it to the end: with
        // A, B in the list, adding A again gives B, A.
        removeListener(listeners, listener);
        listeners->elements.push_back(listener);
        return Value(true);
    });
    method(vm, object, "removeListener", [](Interpreter&, const Value& self, Args& args) {
        Object* listeners = listenersOf(self);
        const Value listener = arg(args, 0);
        // The order of the tests matters: removeListener runs only with a real list and an object.
        // The answer is true only if the listener was in the list.
        return Value(listeners && listener.isObject() && removeListener(listeners, listener));
    });
    vm.global()->set(name, Value(object), DONT_ENUM);
    return object;
}

void installKey(Interpreter& vm)
{
    Object* key = makeBroadcaster(vm, QStringLiteral("Key"), true);
    // Reading the keyboard claims it.
    auto keyboard = [](Interpreter& vm) -> InputDispatcher& {
        vm.movie().input().claimKeys();
        return vm.movie().input();
    };
    // The four methods below copy `keyboard` into their closures, since they run long after
    // installKey has returned. The codes go through toInt32, so a script may pass any value.
    method(vm, key, "isDown", [keyboard](Interpreter& vm, const Value&, Args& args) {
        return Value(keyboard(vm).isKeyDown(vm.toInt32(arg(args, 0))));
    });
    method(vm, key, "isToggled", [keyboard](Interpreter& vm, const Value&, Args& args) {
        return Value(keyboard(vm).isToggled(vm.toInt32(arg(args, 0))));
    });
    method(vm, key, "getCode", [keyboard](Interpreter& vm, const Value&, Args&) {
        return Value(keyboard(vm).lastKeyCode());
    });
    method(vm, key, "getAscii", [keyboard](Interpreter& vm, const Value&, Args&) {
        return Value(keyboard(vm).lastAscii());
    });
    const std::pair<const char*, int> constants[] = {
        {"BACKSPACE", keys::BACKSPACE}, {"CAPSLOCK", keys::CAPSLOCK}, {"CONTROL", keys::CONTROL},
        {"DELETEKEY", keys::DELETEKEY}, {"DOWN", keys::DOWN}, {"END", keys::END}, {"ENTER", keys::ENTER},
        {"ESCAPE", keys::ESCAPE}, {"HOME", keys::HOME}, {"INSERT", keys::INSERT}, {"LEFT", keys::LEFT},
        {"PGDN", keys::PGDN}, {"PGUP", keys::PGUP}, {"RIGHT", keys::RIGHT}, {"SHIFT", keys::SHIFT},
        {"SPACE", keys::SPACE}, {"TAB", keys::TAB}, {"UP", keys::UP}, {"ALT", keys::ALT},
    };
    for (const auto& [name, code] : constants)
        key->set(QString::fromLatin1(name), Value(code), DONT_ENUM | DONT_DELETE | READ_ONLY);
}

void installMouse(Interpreter& vm)
{
    Object* mouse = makeBroadcaster(vm, QStringLiteral("Mouse"), false);
    // Both answer 1 when the pointer was shown before, 0 when it was hidden.
    method(vm, mouse, "hide", [](Interpreter& vm, const Value&, Args&) {
        // Read before the set below, which would otherwise overwrite the state to be reported.
        const bool wasShown = !vm.movie().input().pointerHidden();
        vm.movie().input().setPointerHidden(true);
        return Value(wasShown ? 1 : 0);
    });
    method(vm, mouse, "show", [](Interpreter& vm, const Value&, Args&) {
        const bool wasShown = !vm.movie().input().pointerHidden();
        vm.movie().input().setPointerHidden(false);
        return Value(wasShown ? 1 : 0);
    });
}

}  // namespace

// The nearest object that has the name wins, even if its value is undefined. A null object, or a
// name found nowhere on the chain, gives undefined.
Value plainLookup(Object* object, const QString& name)
{
    for (Object* o = object; o; o = o->proto)
        if (const Property* p = o->find(name))
            return p->value;
    return {};
}

void installInputObjects(Interpreter& vm)
{
    installKey(vm);
    installMouse(vm);
}

void Interpreter::broadcast(const QString& source, const QString& event)
{
    broadcast(source, event, {});
}

// Finds the broadcaster by its global name at each event, so a script that deletes or overwrites
// `Key` or `Mouse` silences its events. Listeners are called in list order, each as `this` of its
// own handler.
void Interpreter::broadcast(const QString& source, const QString& event, const std::vector<Value>& args)
{
    const Property* sourceProperty = m_global->find(source);
    Object* listeners = sourceProperty ? listenersOf(sourceProperty->value) : nullptr;
    if (!listeners)
        return;
    const std::vector<Value> listening = listeners->elements;  // a listener may remove itself
    // Changes to the list take effect from the next event: with A and B listening, if A removes B,
    // B still hears this one, and a listener that A adds does not.
    for (const Value& listener : listening) {
        // Each listener gets a top-level run of its own. The member lookup belongs inside it,
        // because getMember, unlike plainLookup, may run a getter. A listener without a function
        // under the event's name is skipped.
        runTopLevel([&] {
            const Value handler = getMember(listener, event);
            if (handler.isObject() && handler.object->isFunction())
                call(handler, listener, args);
        });
    }
}

void Interpreter::mouseWheel(int delta, DisplayObject* under)
{
    // The second argument is the script object of what lies under the pointer, or undefined when
    // there is nothing.
    broadcast(QStringLiteral("Mouse"), QStringLiteral("onMouseWheel"), {Value(delta), under ? Value(objectOf(*under)) : Value()});
}

// Works out how the pointer should treat an object from its script properties. All reads use
// plainLookup, so asking runs no script code, and handlers or settings inherited from a prototype
// count as well.
PointerTraits Interpreter::pointerTraits(DisplayObject& object)
{
    PointerTraits traits;
    auto* script = static_cast<Object*>(object.scriptObject);
    // Without a script object there are no properties to read, so the defaults of PointerTraits
    // stand.
    if (!script)
        return traits;
    static const QString kHandlers[] = {
        QStringLiteral("onPress"),   QStringLiteral("onRelease"),  QStringLiteral("onReleaseOutside"),
        QStringLiteral("onRollOver"), QStringLiteral("onRollOut"), QStringLiteral("onDragOver"),
        QStringLiteral("onDragOut"),
    };
    // One function among these names is enough. A handler name set to something that is not a
    // function does not count.
    for (const QString& name : kHandlers) {
        const Value handler = plainLookup(script, name);
        if (handler.isObject() && handler.object->isFunction()) {
            traits.handlesButtonEvents = true;
            break;
        }
    }
    const Value enabled = plainLookup(script, QStringLiteral("enabled"));
    // A property that was never set counts as true, so only a value that converts to false, such
    // as `enabled = false`, turns it off. useHandCursor follows the same rule.
    traits.enabled = enabled.isUndefined() || toBoolean(enabled);
    const Value hand = plainLookup(script, QStringLiteral("useHandCursor"));
    traits.handCursor = hand.isUndefined() || toBoolean(hand);
    traits.hitArea = displayOf(plainLookup(script, QStringLiteral("hitArea")));
    return traits;
}

}  // namespace flash::avm1
