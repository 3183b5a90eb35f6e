// Sound: scripts play the movie's exported sounds and turn the sounds of a
// clip, or of the whole movie, up, down, left and right. As in Flash, a Sound
// made for a clip finds its linkage names in the clip's own movie (one loaded
// into this one has its own), one made for no clip in level 0's.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/player/SoundTriggers.h"

#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Hidden members of a Sound object.
const QString kTarget = QStringLiteral("__target");
const QString kSound = QStringLiteral("__sound");        // the attached sound's character id
const QString kVoice = QStringLiteral("__voice");        // the number of the voice it last started
const QString kPosition = QStringLiteral("__position");  // where that voice stopped, in ms
// On the global object: the Sound objects whose voices play, by voice number,
// so each hears onSoundComplete on the movie's clock.
const QString kPlaying = QStringLiteral("__soundsPlaying");

// An index past the end reads as undefined, so a method called with too few arguments behaves as
// if undefined had been passed and the vector is not read out of range.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

// May be null, so callers test the result before using it; without a sound player the methods
// below return undefined or default values.
SoundTriggers* soundOf(Interpreter& vm)
{
    return vm.movie().soundTriggers();
}

// The clip whose sounds the object controls; null for the whole movie.
const DisplayObject* clipOf(Interpreter& vm, const Value& self)
{
    // The target is resolved again on each call, from the root, so the object keeps a script value
    // and not a DisplayObject pointer that could outlive its clip. A null or undefined target
    // selects the whole movie.
    const Value target = vm.getMember(self, kTarget);
    return target.isNullish() ? nullptr : vm.resolveTarget(target, &vm.movie().root());
}

// The clip whose movie's exports name the object's sounds.
const DisplayObject& libraryClipOf(Interpreter& vm, const Value& self)
{
    // The root stands in for a missing clip, which lets this return a reference that needs no null
    // test.
    const DisplayObject* clip = clipOf(vm, self);
    return clip ? *clip : vm.movie().root();
}

// A character id means something only together with the library it came from, so ids found by
// exportedSound are passed on with this library, taken from the same clip.
SoundLibrary libraryOf(Interpreter& vm, const Value& self)
{
    return libraryClipOf(vm, self).characters;
}

// The sound the object's movie exports as `name`, or 0.
uint16_t exportedSound(Interpreter& vm, const Value& self, const Value& name)
{
    return vm.movie().exportedCharacter(vm.toString(name), libraryClipOf(vm, self));
}

// With nothing attached the hidden member is undefined, which converts to 0. Callers take 0 as "no
// sound".
uint16_t attachedSound(Interpreter& vm, const Value& self)
{
    return uint16_t(vm.toInt32(vm.getMember(self, kSound)));
}

// Returns 0 when the object has no voice. Undefined is tested first because it can convert to NaN,
// and casting NaN to an integer is undefined behaviour in C++. Voice numbers are stored as
// doubles, which hold integers exactly up to 2^53.
uint64_t voiceOf(Interpreter& vm, const Value& self)
{
    const Value voice = vm.getMember(self, kVoice);
    return voice.isUndefined() ? 0 : uint64_t(vm.toNumber(voice));
}

// DONT_ENUM keeps these members out of a script's for..in loops. If a method is called on
// something that is not an object, nothing is stored.
void setHidden(const Value& self, const QString& name, const Value& value)
{
    if (self.isObject())
        self.object->set(name, value, DONT_ENUM);
}

// Made when the first sound starts and then reused. DONT_DELETE keeps a script's delete from
// dropping the registry while voices still wait in it.
Object* playingRegistry(Interpreter& vm)
{
    const Value registry = vm.global()->find(kPlaying) ? vm.global()->find(kPlaying)->value : Value();
    if (registry.isObject())
        return registry.object;
    Object* made = vm.newObject();
    vm.global()->set(kPlaying, Value(made), DONT_ENUM | DONT_DELETE);
    return made;
}

double clampedPercent(Interpreter& vm, const Value& value, double low, double high, double otherwise)
{
    const double n = vm.toNumber(value);
    return std::isfinite(n) ? std::clamp(std::trunc(n), low, high) : otherwise;
}

// Without a sound player the default transform is returned, so getVolume, getPan and getTransform
// still have numbers to give.
SoundTransform transformOf(Interpreter& vm, const Value& self)
{
    SoundTriggers* sound = soundOf(vm);
    return sound ? sound->soundTransform(clipOf(vm, self)) : SoundTransform{};
}

// Reads the current transform, lets `change` edit it and writes the whole back, so whatever
// `change` leaves alone keeps its value. Reading and writing use the same clip pointer, where null
// means the whole movie.
void changeTransform(Interpreter& vm, const Value& self, const std::function<void(SoundTransform&)>& change)
{
    SoundTriggers* sound = soundOf(vm);
    if (!sound)
        return;
    const DisplayObject* clip = clipOf(vm, self);
    SoundTransform transform = sound->soundTransform(clip);
    change(transform);
    sound->setSoundTransform(clip, transform);
}

// The order must match the array in channelOf, because setTransform and getTransform pair names
// and channels by index: 1 is "lr" and leftToRight, 3 is "rl" and rightToLeft.
const char* const kChannelNames[] = {"ll", "lr", "rr", "rl"};

// The pointer leads into `t` itself, so writing through it changes the transform; it is valid only
// while `t` lives. The index must be 0 to 3.
double* channelOf(SoundTransform& t, int i)
{
    double* channels[] = {&t.leftToLeft, &t.leftToRight, &t.rightToRight, &t.rightToLeft};
    return channels[i];
}

void installMethods(Interpreter& vm, Object* proto)
{
    auto method = [&](const char* name, NativeFunction f) {
        proto->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    method("attachSound", [](Interpreter& vm, const Value& self, Args& args) {
        SoundTriggers* sound = soundOf(vm);
        const uint16_t id = exportedSound(vm, self, arg(args, 0));
        // An unknown name (id 0) or an id for which the library gives a negative duration is
        // refused, and the sound attached earlier stays attached.
        if (!sound || id == 0 || sound->durationMs(libraryOf(vm, self), id) < 0)
            return Value();
        setHidden(self, kSound, Value(int(id)));
        return Value();
    });
    method("start", [](Interpreter& vm, const Value& self, Args& args) {
        SoundTriggers* sound = soundOf(vm);
        const uint16_t id = attachedSound(vm, self);
        if (!sound || id == 0 || !self.isObject())
            return Value();
        // A missing or non-finite offset becomes 0, a missing or non-finite loop count 1. Loops
        // are limited before the cast to int: 0 and -3 both play once, 2.9 plays twice, 100000
        // becomes 65535.
        const double offset = args.empty() ? 0 : vm.toNumber(args[0]);
        const double loops = args.size() < 2 ? 1 : vm.toNumber(args[1]);
        const uint64_t voice = sound->startScriptSound(clipOf(vm, self), libraryOf(vm, self), id,
                                                       std::isfinite(offset) ? offset : 0,
                                                       std::isfinite(loops) ? int(std::clamp(loops, 1.0, 65535.0)) : 1);
        // An object follows one voice at a time. If voice 7 is registered and this start gives 8,
        // entry "7" goes and "8" comes in, so only the newest voice leads to onSoundComplete. The
        // old number has to be read before kVoice is overwritten below.
        Object* registry = playingRegistry(vm);
        if (const uint64_t before = voiceOf(vm, self))
            registry->remove(QString::number(before));
        // A failed start stores 0 too, which voiceOf reports as no voice, and nothing is
        // registered for it.
        setHidden(self, kVoice, Value(double(voice)));
        if (voice != 0)
            registry->set(QString::number(voice), self);
        return Value();
    });
    method("stop", [](Interpreter& vm, const Value& self, Args& args) {
        SoundTriggers* sound = soundOf(vm);
        if (!sound)
            return Value();
        // The id stays 0 when no name is given. A name that is not exported returns early, since
        // its 0 would otherwise pass for a call without a name.
        uint16_t id = 0;
        if (!args.empty() && !args[0].isUndefined()) {
            id = exportedSound(vm, self, args[0]);
            if (id == 0)
                return Value();
        }
        // The position has to be noted before the stop below, because playedMs is negative for a
        // voice that no longer plays. A voice at 1234.6 ms leaves 1235 for the "position" getter
        // to return.
        if (const uint64_t voice = voiceOf(vm, self); voice != 0 && sound->playedMs(voice) >= 0)
            setHidden(self, kPosition, Value(std::round(sound->playedMs(voice))));
        sound->stopScriptSounds(clipOf(vm, self), libraryOf(vm, self), id);
        return Value();
    });
    method("setVolume", [](Interpreter& vm, const Value& self, Args& args) {
        // The wide limits let volumes above 100 and below 0 through. Something that is not a
        // number, such as "abc", leaves the volume as it was.
        changeTransform(vm, self, [&](SoundTransform& t) { t.volume = clampedPercent(vm, arg(args, 0), -1e9, 1e9, t.volume); });
        return Value();
    });
    method("getVolume", [](Interpreter& vm, const Value& self, Args&) { return Value(transformOf(vm, self).volume); });
    method("setPan", [](Interpreter& vm, const Value& self, Args& args) {
        // Unlike setVolume, a pan that is not a number falls back to 0, the centre.
        changeTransform(vm, self, [&](SoundTransform& t) { t.setPan(clampedPercent(vm, arg(args, 0), -100, 100, 0)); });
        return Value();
    });
    method("getPan", [](Interpreter& vm, const Value& self, Args&) { return Value(transformOf(vm, self).pan()); });
    method("setTransform", [](Interpreter& vm, const Value& self, Args& args) {
        const Value from = arg(args, 0);
        if (!from.isObject())
            return Value();
        // Only channels the given object defines are changed: {ll: 50} sets leftToLeft and keeps
        // the other three. A channel given as NaN also keeps its value.
        changeTransform(vm, self, [&](SoundTransform& t) {
            for (int i = 0; i < 4; ++i) {
                const Value given = vm.getMember(from, QString::fromLatin1(kChannelNames[i]));
                if (!given.isUndefined())
                    *channelOf(t, i) = clampedPercent(vm, given, -1e9, 1e9, *channelOf(t, i));
            }
        });
        return Value();
    });
    method("getTransform", [](Interpreter& vm, const Value& self, Args&) {
        // The result is a fresh object holding copies; changing it has no effect on the sound
        // until it is passed to setTransform.
        SoundTransform t = transformOf(vm, self);
        Object* out = vm.newObject();
        for (int i = 0; i < 4; ++i)
            out->set(QString::fromLatin1(kChannelNames[i]), Value(*channelOf(t, i)));
        return Value(out);
    });
    method("loadSound", [](Interpreter& vm, const Value& self, Args&) {
        // Sounds come from the movie itself; nothing is fetched from elsewhere.
        const Value onLoad = vm.getMember(self, QStringLiteral("onLoad"));
        // The handler runs before loadSound returns, with false for "not loaded", so a movie
        // waiting for onLoad gets its answer at once.
        if (onLoad.isObject() && onLoad.object->isFunction())
            vm.call(onLoad, self, {Value(false)});
        return Value();
    });
    method("getBytesLoaded", [](Interpreter&, const Value&, Args&) { return Value(); });
    method("getBytesTotal", [](Interpreter&, const Value&, Args&) { return Value(); });
}

void getter(Interpreter& vm, Object* on, const char* name, NativeFunction get)
{
    Property& p = on->set(QString::fromLatin1(name), Value(), DONT_ENUM | DONT_DELETE);
    p.getter = vm.newFunction(std::move(get));
}

void installProperties(Interpreter& vm, Object* proto)
{
    getter(vm, proto, "duration", [](Interpreter& vm, const Value& self, Args&) {
        SoundTriggers* sound = soundOf(vm);
        const uint16_t id = attachedSound(vm, self);
        if (!sound || id == 0)
            return Value();
        return Value(std::round(sound->durationMs(libraryOf(vm, self), id)));
    });
    getter(vm, proto, "position", [](Interpreter& vm, const Value& self, Args&) {
        SoundTriggers* sound = soundOf(vm);
        if (!sound || attachedSound(vm, self) == 0)
            return Value();
        // A playing voice gives its live position. Otherwise the value kept by stop or by
        // announceSoundsComplete is used, or 0 if neither has stored one.
        const uint64_t voice = voiceOf(vm, self);
        const double played = voice != 0 ? sound->playedMs(voice) : -1;
        if (played >= 0)
            return Value(std::round(played));
        const Value stoppedAt = vm.getMember(self, kPosition);
        return stoppedAt.isUndefined() ? Value(0) : stoppedAt;
    });
}

}  // namespace

void installSound(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter&, const Value& self, Args& args) {
            // The target is stored as given and resolved only when a method needs it. `new
            // Sound()` stores undefined, which clipOf reads as the whole movie.
            setHidden(self, kTarget, arg(args, 0));
            return Value();
        },
        proto);
    vm.global()->set(QStringLiteral("Sound"), Value(constructor), DONT_ENUM);
    installMethods(vm, proto);
    installProperties(vm, proto);
}

// Does its work in two passes: finished voices get their handler called, then entries whose voice
// no longer plays are dropped without one. The registry exists only after a first start, so before
// that there is nothing to announce.
void announceSoundsComplete(Interpreter& vm)
{
    SoundTriggers* sound = soundOf(vm);
    const Property* registryProperty = vm.global()->find(kPlaying);
    if (!sound || !registryProperty || !registryProperty->value.isObject())
        return;
    Object* registry = registryProperty->value.object;
    for (const uint64_t voice : sound->takeFinishedVoices()) {
        const Property* entry = registry->find(QString::number(voice));
        if (!entry)
            continue;
        // Copied out because `entry` points into the registry and must not be used after the
        // remove on the next line.
        const Value self = entry->value;
        registry->remove(QString::number(voice));
        // The object is brought up to date before its handler runs. A handler that calls start()
        // again, as looping movies do, stores a new voice number, and clearing kVoice afterwards
        // would wipe it. Position is set to the full duration, so it reads as the end of the
        // sound.
        setHidden(self, kPosition, vm.getMember(self, QStringLiteral("duration")));
        setHidden(self, kVoice, Value());
        const Value handler = vm.getMember(self, QStringLiteral("onSoundComplete"));
        if (handler.isObject() && handler.object->isFunction())
            vm.callTopLevel(handler, self, {});
    }
    // Voices stopped before their end never complete.
    for (const QString& number : registry->names())
        if (sound->playedMs(number.toULongLong()) < 0)
            registry->remove(number);
}

}  // namespace flash::avm1
