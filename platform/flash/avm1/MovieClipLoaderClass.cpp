// MovieClipLoader: loadMovie with events. The loader's own handlers and its
// listeners hear onLoadStart, onLoadProgress, onLoadComplete and onLoadInit,
// or onLoadError with "URLNotFound" (a file missing or out of reach) or
// "LoadNeverCompleted" (a file that is no movie or picture).

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/Listeners.h"
#include "platform/flash/avm1/MovieLoads.h"
#include "platform/flash/player/RunningMovie.h"

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

void method(Interpreter& vm, Object* on, const char* name, NativeFunction f)
{
    on->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
}

bool loadClip(Interpreter& vm, const Value& self, Args& args)
{
    const MovieLoadTarget target = loadTargetOf(vm, arg(args, 1), &vm.movie().root());
    if (!self.isObject() || args.empty() || (!target.clip && target.level < 0))
        return false;
    Object* loader = self.object;
    return loadMovie(vm, vm.toString(args[0]), target, {loader},
                     [loader](Interpreter& vm, const QString& event, const Args& eventArgs) {
                         notifyListeners(vm, Value(loader), event, eventArgs);
                     });
}

// {bytesLoaded, bytesTotal} of what the target shows; nothing of it (0 and 0)
// while a load into it waits for its answer.
Value progressOf(Interpreter& vm, const Value& target)
{
    const MovieLoadTarget into = loadTargetOf(vm, target, &vm.movie().root());
    DisplayObject* clip = into.clip ? vm.displayOf(Value(into.clip)) : vm.movie().level(into.level);
    if (!clip)
        return Value();
    const double bytes = loadWaitsFor(vm, into) ? 0 : bytesOf(vm, *clip);
    Object* progress = vm.newObject();
    progress->set(QStringLiteral("bytesLoaded"), Value(bytes));
    progress->set(QStringLiteral("bytesTotal"), Value(bytes));
    return Value(progress);
}

}  // namespace

void installMovieClipLoader(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto);
    vm.global()->set(QStringLiteral("MovieClipLoader"), Value(constructor), DONT_ENUM);
    addListenerMethods(vm, proto);
    method(vm, proto, "loadClip", [](Interpreter& vm, const Value& self, Args& args) { return Value(loadClip(vm, self, args)); });
    method(vm, proto, "unloadClip", [](Interpreter& vm, const Value&, Args& args) {
        const MovieLoadTarget target = loadTargetOf(vm, arg(args, 0), &vm.movie().root());
        if (!target.clip && target.level < 0)
            return Value(false);
        unloadMovie(vm, target);
        return Value(true);
    });
    method(vm, proto, "getProgress", [](Interpreter& vm, const Value&, Args& args) { return progressOf(vm, arg(args, 0)); });
}

}  // namespace flash::avm1
