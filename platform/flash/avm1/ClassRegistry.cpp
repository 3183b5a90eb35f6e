// Object.registerClass: clips of an exported symbol made as instances of a class.

#include "platform/flash/avm1/InputObjects.h"
#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"

namespace flash::avm1 {

namespace {

// Names a hidden object kept on the Object constructor. Its keys are symbol ids written as decimal
// text, so symbol 12 is found under "12", and its values are the classes.
const QString kRegistry = QStringLiteral("__registeredClasses");

// Looked up afresh on each use, since scripts can replace the global Object; null then means that
// no class can be registered or found.
Object* registryOf(Interpreter& vm)
{
    const Property* objectClass = vm.global()->find(QStringLiteral("Object"));
    if (!objectClass || !objectClass->value.isObject())
        return nullptr;
    const Property* registry = objectClass->value.object->find(kRegistry);
    return registry && registry->value.isObject() ? registry->value.object : nullptr;
}

}  // namespace

// Needs the global Object to be in place already; without it nothing is installed.
void installClassRegistry(Interpreter& vm)
{
    const Property* objectClass = vm.global()->find(QStringLiteral("Object"));
    if (!objectClass || !objectClass->value.isObject())
        return;
    Object* constructor = objectClass->value.object;
    constructor->set(kRegistry, Value(vm.newObject()), DONT_ENUM | DONT_DELETE);
    constructor->set(QStringLiteral("registerClass"),
                     Value(vm.newFunction([](Interpreter& vm, const Value&, std::vector<Value>& args) {
                         const uint16_t id = args.empty() ? 0 : vm.movie().exportedCharacter(vm.toString(args[0]));
                         Object* registry = registryOf(vm);
                         if (!id || !registry)
                             return Value(false);
                         // Anything but a function, null included, takes the registration away,
                         // and the answer is still true. False is kept for an unknown symbol or a
                         // lost registry.
                         const Value theClass = args.size() > 1 ? args[1] : Value();
                         if (theClass.isObject() && theClass.object->isFunction())
                             registry->set(QString::number(id), theClass);
                         else
                             registry->remove(QString::number(id));
                         return Value(true);
                     })),
                     DONT_ENUM);
}

// The clip takes the class's prototype and its constructor runs on it.
void Interpreter::constructClip(DisplayObject& clip)
{
    Object* registry = registryOf(*this);
    const Property* entry = registry ? registry->find(QString::number(clip.characterId)) : nullptr;
    // Classes are registered for the movie's own symbols; ids placed by another movie's timelines name its own.
    const bool ownId = !clip.parent || !clip.parent->characters;
    if (!clip.characterId || !ownId || !entry || !entry->value.isObject() || clip.removed)
        return;
    // Copied out of the registry before script code runs, because the constructor may itself call
    // registerClass and change or remove the entry.
    const Value theClass = entry->value;
    Object* script = objectOf(clip);
    // A class whose prototype is not an object leaves the clip's present prototype in place.
    const Value prototype = plainLookup(theClass.object, QStringLiteral("prototype"));
    if (prototype.isObject())
        script->proto = prototype.object;
    script->set(QStringLiteral("__constructor__"), theClass, DONT_ENUM);
    // Runs last, so the constructor already finds the class's methods on the clip. It gets no
    // arguments, and its result is dropped because the clip itself is the instance.
    runTopLevel([&] { call(theClass, Value(script), {}); });
}

}  // namespace flash::avm1
