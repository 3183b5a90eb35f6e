// ExternalInterface, LocalConnection and Accessibility: a desktop player has
// no web page, no other movies to talk to and no screen reader bridge, so
// each says so in the way movies test for.

#include "platform/flash/avm1/Interpreter.h"

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Adds a method that ignores its receiver and arguments and returns a copy of `result`. The copy
// lives inside the native closure, which the heap's marking does not look into, so pass plain
// values here, not heap objects.
void constant(Interpreter& vm, Object* on, const char* name, Value result)
{
    on->set(QString::fromLatin1(name),
            Value(vm.newFunction([result](Interpreter&, const Value&, Args&) { return result; })), DONT_ENUM);
}

void installExternalInterface(Interpreter& vm, Object* flashPackage)
{
    Object* externalPackage = vm.newObject();
    flashPackage->set(QStringLiteral("external"), Value(externalPackage), DONT_ENUM);
    Object* externalInterface = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, vm.newObject());
    externalPackage->set(QStringLiteral("ExternalInterface"), Value(externalInterface), DONT_ENUM);
    // A data property, read without a call, unlike the two methods below. It has no DONT_ENUM, so
    // it is the one member here left open to enumeration.
    externalInterface->set(QStringLiteral("available"), Value(false), DONT_DELETE | READ_ONLY);
    // The cast gives the null the type Object*, so that the object constructor of Value is the one
    // chosen.
    constant(vm, externalInterface, "call", Value(static_cast<Object*>(nullptr)));
    constant(vm, externalInterface, "addCallback", Value(false));
}

void installLocalConnection(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto);
    vm.global()->set(QStringLiteral("LocalConnection"), Value(constructor), DONT_ENUM);
    // These go on the prototype, so that instances made with `new` inherit them; ExternalInterface
    // has its methods on the constructor itself.
    constant(vm, proto, "connect", Value(false));
    constant(vm, proto, "send", Value(false));
    constant(vm, proto, "close", Value());
    constant(vm, proto, "domain", Value(QStringLiteral("localhost")));
}

void installAccessibility(Interpreter& vm)
{
    Object* accessibility = vm.newObject();
    vm.global()->set(QStringLiteral("Accessibility"), Value(accessibility), DONT_ENUM);
    constant(vm, accessibility, "isActive", Value(false));
    constant(vm, accessibility, "updateProperties", Value());
}

}  // namespace

void installInertObjects(Interpreter& vm)
{
    // Shares a `flash` package that is already there, so its other members survive. A `flash` that
    // holds anything but an object is replaced by a new package.
    const Property* existing = vm.global()->find(QStringLiteral("flash"));
    Object* flashPackage = existing && existing->value.isObject() ? existing->value.object : nullptr;
    if (!flashPackage) {
        flashPackage = vm.newObject();
        vm.global()->set(QStringLiteral("flash"), Value(flashPackage), DONT_ENUM);
    }
    installExternalInterface(vm, flashPackage);
    installLocalConnection(vm);
    installAccessibility(vm);
}

}  // namespace flash::avm1
