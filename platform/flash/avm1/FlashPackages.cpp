// The flash.* packages of the Flash Player 8 library, and what their classes share.

#include "platform/flash/avm1/FlashPackages.h"

#include <cmath>

namespace flash::avm1 {

// Builds the flash object that scripts see and supplies the helpers its classes share.
// Installation creates the package objects through packageObject. Native code later finds a class
// by reading _global.flash again on each call, not by keeping the constructor, so a class that a
// script replaces is the one constructFlash and isFlashInstance use from then on.
void installFlashPackages(Interpreter& vm)
{
    installGeomPoint(vm);
    installGeomRectangle(vm);
    installGeomMatrix(vm);
    installColorTransform(vm);
    installTransform(vm);
    installBitmapData(vm);
    installFilters(vm);
    installClipEffects(vm);
}

Object* packageObject(Interpreter& vm, const char* package)
{
    // An object already there is reused, which lets Point, Rectangle and Matrix all land in one
    // geom. A property holding anything but an object is overwritten with a new one.
    const auto child = [&vm](Object* parent, const QString& name) {
        const Property* found = parent->find(name);
        if (found && found->value.isObject())
            return found->value.object;
        Object* made = vm.newObject();
        parent->set(name, Value(made), DONT_ENUM);
        return made;
    };
    return child(child(vm.global(), QStringLiteral("flash")), QString::fromLatin1(package));
}

Value constructFlash(Interpreter& vm, const char* package, const char* className, Args args)
{
    const Value flash = vm.getMember(Value(vm.global()), QStringLiteral("flash"));
    const Value constructor = vm.getMember(vm.getMember(flash, QString::fromLatin1(package)), QString::fromLatin1(className));
    return vm.construct(constructor, std::move(args));
}

bool isFlashInstance(Interpreter& vm, const Value& value, const char* package, const char* className)
{
    const Value flash = vm.getMember(Value(vm.global()), QStringLiteral("flash"));
    const Value constructor = vm.getMember(vm.getMember(flash, QString::fromLatin1(package)), QString::fromLatin1(className));
    // The isObject test must come first, since object is read only from a value that holds one. A
    // class that is gone therefore gives false.
    return constructor.isObject() && vm.instanceOf(value, constructor.object);
}

Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

double numberMember(Interpreter& vm, const Value& object, const char* name)
{
    return vm.toNumber(vm.getMember(object, QString::fromLatin1(name)));
}

void addMethod(Interpreter& vm, Object* on, const char* name, NativeFunction f)
{
    on->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
}

void addAccessor(Interpreter& vm, Object* on, const char* name, NativeFunction get, NativeFunction set)
{
    Object* getter = vm.newFunction(std::move(get));
    // An empty NativeFunction tests false, and the property then keeps a null setter, as for
    // Point's length.
    Object* setter = set ? vm.newFunction(std::move(set)) : nullptr;
    Property& p = on->set(QString::fromLatin1(name), Value(), DONT_ENUM | DONT_DELETE);
    p.getter = getter;
    p.setter = setter;
}

}  // namespace flash::avm1
