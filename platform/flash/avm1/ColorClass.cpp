// Color: a clip's colour transform as scripts set it.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"

#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// The first letter of a member name in the transform objects. "a" is added for the percentage and
// "b" for the offset, so red uses "ra" and "rb", and alpha "aa" and "ab". The order is that of the
// channels in colorTransform.
const char* const kChannels[] = {"r", "g", "b", "a"};

// Looks the clip up again on every call from the value that the constructor stored, resolving it
// from the root. Null when `self` is no object, when no target was stored or when the target is
// not found, and each method then returns without doing anything.
DisplayObject* targetOf(Interpreter& vm, const Value& self)
{
    if (!self.isObject())
        return nullptr;
    const Value target = vm.getMember(self, QStringLiteral("__target"));
    return target.isNullish() ? nullptr : vm.resolveTarget(target, &vm.movie().root());
}

}  // namespace

void installColor(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter&, const Value& self, Args& args) {
            // The argument is kept as given and not resolved here, so a Color may be made for a
            // path whose clip does not exist yet.
            if (self.isObject())
                self.object->set(QStringLiteral("__target"), args.empty() ? Value() : args[0], DONT_ENUM);
            return Value();
        },
        proto);
    vm.global()->set(QStringLiteral("Color"), Value(constructor), DONT_ENUM);
    auto method = [&](const char* name, NativeFunction f) {
        proto->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    method("setRGB", [](Interpreter& vm, const Value& self, Args& args) {
        DisplayObject* clip = targetOf(vm, self);
        if (!clip || args.empty())
            return Value();
        // Going through int32 to unsigned keeps the bit pattern of negative numbers, so the shifts
        // below work on plain bits.
        const auto rgb = static_cast<uint32_t>(vm.toInt32(args[0]));
        for (int i = 0; i < 3; ++i) {
            // A multiplier of 0 removes the clip's own colour and the offset puts the new one in
            // its place: 0xFF8000 gives offsets 255, 128 and 0. The loop stops before alpha, which
            // keeps its values.
            clip->colorTransform.mult[i] = 0.0f;
            clip->colorTransform.add[i] = static_cast<float>((rgb >> (16 - 8 * i)) & 0xFF);
        }
        clip->transformedByScript = true;
        return Value();
    });
    method("getRGB", [](Interpreter& vm, const Value& self, Args&) {
        DisplayObject* clip = targetOf(vm, self);
        if (!clip)
            return Value();
        // Only the offsets are read, the part that setRGB fills in. Red goes in first and so ends
        // up in the highest byte: 255, 128 and 0 give 16744448.
        uint32_t rgb = 0;
        for (int i = 0; i < 3; ++i)
            rgb = (rgb << 8) | (static_cast<uint32_t>(std::clamp(clip->colorTransform.add[i], -255.0f, 255.0f)) & 0xFF);
        return Value(static_cast<double>(rgb));
    });
    method("setTransform", [](Interpreter& vm, const Value& self, Args& args) {
        DisplayObject* clip = targetOf(vm, self);
        if (!clip || args.empty() || !args[0].isObject())
            return Value();
        // Members that are missing or not finite leave their value alone, so {ra: 50, rb: 10} sets
        // red to 0.5 and 10 and changes nothing else.
        for (int i = 0; i < 4; ++i) {
            const Value percent = vm.getMember(args[0], QString::fromLatin1(kChannels[i]) + QLatin1Char('a'));
            const Value offset = vm.getMember(args[0], QString::fromLatin1(kChannels[i]) + QLatin1Char('b'));
            if (!percent.isUndefined() && std::isfinite(vm.toNumber(percent)))
                clip->colorTransform.mult[i] = static_cast<float>(vm.toNumber(percent) / 100.0);
            if (!offset.isUndefined() && std::isfinite(vm.toNumber(offset)))
                clip->colorTransform.add[i] = static_cast<float>(vm.toNumber(offset));
        }
        clip->transformedByScript = true;
        return Value();
    });
    method("getTransform", [](Interpreter& vm, const Value& self, Args&) {
        DisplayObject* clip = targetOf(vm, self);
        if (!clip)
            return Value();
        // A new object each time, so changing it does not touch the clip until it is given to
        // setTransform.
        Object* out = vm.newObject();
        for (int i = 0; i < 4; ++i) {
            // Rounding to two decimals hides the error of the float: 0.3 is stored as slightly
            // more than 0.3 and still reads back as 30.
            out->set(QString::fromLatin1(kChannels[i]) + QLatin1Char('a'), Value(std::round(clip->colorTransform.mult[i] * 10000.0) / 100.0));
            out->set(QString::fromLatin1(kChannels[i]) + QLatin1Char('b'), Value(static_cast<double>(clip->colorTransform.add[i])));
        }
        return Value(out);
    });
}

}  // namespace flash::avm1
