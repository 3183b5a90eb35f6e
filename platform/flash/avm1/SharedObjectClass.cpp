// SharedObject: data a movie keeps between runs (see SharedObjects.h).

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/SharedObjects.h"

#include <QDebug>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// A missing argument reads as undefined, so the methods below need not check how many they were
// given.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

Object* statusObject(Interpreter& vm, const QString& code, const QString& level)
{
    Object* status = vm.newObject();
    status->set(QStringLiteral("code"), Value(code));
    status->set(QStringLiteral("level"), Value(level));
    return status;
}

}  // namespace

void installSharedObject(Interpreter& vm)
{
    Object* proto = vm.newObject();
    // Calling the constructor yields undefined; shared objects come from getLocal, which hands
    // `proto` on as their prototype.
    Object* constructor = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto);
    vm.global()->set(QStringLiteral("SharedObject"), Value(constructor), DONT_ENUM);
    auto method = [&](Object* on, const char* name, NativeFunction f) {
        on->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    method(constructor, "getLocal", [proto](Interpreter& vm, const Value&, Args& args) {
        // A scope left out, null or undefined becomes the empty string, which stands for the movie
        // itself.
        const QString scope = arg(args, 1).isNullish() ? QString() : vm.toString(arg(args, 1));
        // A refused name or scope comes back as a null pointer, which the script sees as null.
        return Value(vm.sharedObjects().getLocal(vm, vm.toString(arg(args, 0)), scope, proto));
    });
    // Remote shared objects would reach a server: there are none.
    method(constructor, "getRemote", [](Interpreter&, const Value&, Args&) { return Value(static_cast<Object*>(nullptr)); });
    method(proto, "flush", [](Interpreter& vm, const Value& self, Args&) {
        if (!self.isObject())
            return Value(false);
        QString why;
        // Fails as well for an object that getLocal did not make, such as one that borrowed this
        // method.
        if (vm.sharedObjects().flush(vm, self.object, &why))
            return Value(true);
        qWarning().noquote() << QStringLiteral("SharedObject.flush: %1").arg(why);
        // The handler is looked up on the object itself and runs before flush returns, so the
        // script hears of the failure first and then gets false.
        const Value handler = vm.getMember(self, QStringLiteral("onStatus"));
        if (handler.isObject() && handler.object->isFunction())
            vm.call(handler, self, {Value(statusObject(vm, QStringLiteral("SharedObject.Flush.Failed"), QStringLiteral("error")))});
        return Value(false);
    });
    method(proto, "clear", [](Interpreter& vm, const Value& self, Args&) {
        if (self.isObject())
            vm.sharedObjects().clear(vm, self.object);
        return Value();
    });
    method(proto, "getSize", [](Interpreter& vm, const Value& self, Args&) {
        // An object that is not a shared one also measures 0.
        return Value(self.isObject() ? static_cast<double>(vm.sharedObjects().size(vm, self.object)) : 0.0);
    });
    // Scripts may call these, but they do nothing and give undefined.
    for (const char* name : {"close", "setFps"})
        method(proto, name, [](Interpreter&, const Value&, Args&) { return Value(); });
    // Reports failure whatever the arguments, in keeping with getRemote giving null.
    method(proto, "connect", [](Interpreter&, const Value&, Args&) { return Value(false); });
}

}  // namespace flash::avm1
