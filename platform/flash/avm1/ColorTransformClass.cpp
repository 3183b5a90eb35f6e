// flash.geom.ColorTransform: each channel becomes channel * multiplier + offset,
// with plain multiplier and offset members and rgb read and written through them.

#include "platform/flash/avm1/FlashPackages.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

namespace {

// Red, green, blue, alpha: the order of the indexes in Channels and of the constructor's
// arguments, so both tables must keep it.
const char* const kMultipliers[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier"};
const char* const kOffsets[] = {"redOffset", "greenOffset", "blueOffset", "alphaOffset"};

// A working copy of the eight members in double precision, indexed like the name tables. It may
// hold NaN or values out of range, because scripts can write anything to the members.
struct Channels {
    double mult[4];
    double add[4];
};

// The script object's members are the only place where the transform is kept, so they are read
// afresh for each operation and direct changes to redOffset and the like take effect.
Channels channelsOf(Interpreter& vm, const Value& cx)
{
    Channels c;
    for (int i = 0; i < 4; ++i) {
        c.mult[i] = numberMember(vm, cx, kMultipliers[i]);
        c.add[i] = numberMember(vm, cx, kOffsets[i]);
    }
    return c;
}

void store(Interpreter& vm, const Value& self, const Channels& c)
{
    for (int i = 0; i < 4; ++i) {
        vm.setMember(self, QString::fromLatin1(kMultipliers[i]), Value(c.mult[i]));
        vm.setMember(self, QString::fromLatin1(kOffsets[i]), Value(c.add[i]));
    }
}

// Keeps the low byte instead of limiting the value: an offset of 300 counts as 44 in rgb, not as
// 255.
int32_t offsetByte(double offset)
{
    return wrappedInt32(offset) & 0xFF;
}

}  // namespace

// The four multipliers go before the four offsets, because the constructor below tells them apart
// by position alone.
Value makeColorTransform(Interpreter& vm, const ColorTransform& cx)
{
    Args args;
    for (float m : cx.mult)
        args.emplace_back(static_cast<double>(m));
    for (float a : cx.add)
        args.emplace_back(static_cast<double>(a));
    return constructFlash(vm, "geom", "ColorTransform", args);
}

// Members that are not finite leave the default of ColorTransform in place. Offsets are limited to
// -255 to 255, so 400 becomes 255, while multipliers pass as they are.
ColorTransform colorTransformOf(Interpreter& vm, const Value& value)
{
    const Channels c = channelsOf(vm, value);
    ColorTransform cx;
    for (int i = 0; i < 4; ++i) {
        if (std::isfinite(c.mult[i]))
            cx.mult[i] = static_cast<float>(c.mult[i]);
        if (std::isfinite(c.add[i]))
            cx.add[i] = static_cast<float>(std::clamp(c.add[i], -255.0, 255.0));
    }
    return cx;
}

void installColorTransform(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            // Starts from the transform that changes nothing, so missing arguments keep multiplier
            // 1 or offset 0. Counting from 0, arguments 0 to 3 are multipliers and 4 to 7 offsets:
            // argument 5 goes to add[1], the green offset.
            Channels c{{1, 1, 1, 1}, {0, 0, 0, 0}};
            for (size_t i = 0; i < 8 && i < args.size(); ++i)
                (i < 4 ? c.mult[i] : c.add[i - 4]) = vm.toNumber(args[i]);
            store(vm, self, c);
            return Value();
        },
        proto);
    packageObject(vm, "geom")->set(QStringLiteral("ColorTransform"), Value(constructor), DONT_ENUM);

    addAccessor(
        vm, proto, "rgb",
        [](Interpreter& vm, const Value& self, Args&) {
            // The multipliers play no part in reading rgb: offsets 1, 2 and 3 give 66051 whatever
            // they are.
            const Channels c = channelsOf(vm, self);
            return Value((offsetByte(c.add[0]) << 16) | (offsetByte(c.add[1]) << 8) | offsetByte(c.add[2]));
        },
        [](Interpreter& vm, const Value& self, Args& args) {
            const auto rgb = static_cast<uint32_t>(vm.toInt32(arg(args, 0)));
            // Read first because store writes all eight members: the loop replaces only red, green
            // and blue, and alpha goes back as it was.
            Channels c = channelsOf(vm, self);
            for (int i = 0; i < 3; ++i) {
                c.mult[i] = 0;
                c.add[i] = (rgb >> (16 - 8 * i)) & 0xFF;
            }
            store(vm, self, c);
            return Value();
        });
    // The result applies `second` first, then this transform.
    addMethod(vm, proto, "concat", [](Interpreter& vm, const Value& self, Args& args) {
        // Both transforms are read before anything is stored, so joining an object with itself
        // works too. With multiplier 0.5 and offset 10 here, and 2 and 20 in `second`, a channel
        // gets multiplier 1 and offset 10 + 0.5 * 20 = 20.
        const Channels first = channelsOf(vm, self), second = channelsOf(vm, arg(args, 0));
        Channels out;
        for (int i = 0; i < 4; ++i) {
            out.mult[i] = first.mult[i] * second.mult[i];
            out.add[i] = first.add[i] + first.mult[i] * second.add[i];
        }
        store(vm, self, out);
        return Value();
    });
    addMethod(vm, proto, "toString", [](Interpreter& vm, const Value& self, Args&) {
        // Multipliers come first, then offsets. The members are printed as they stand without
        // being made numbers, so text that a script stored there shows up as text.
        QStringList parts;
        for (const auto* names : {kMultipliers, kOffsets})
            for (int i = 0; i < 4; ++i)
                parts << QStringLiteral("%1=%2").arg(QLatin1String(names[i]),
                                                     vm.toString(vm.getMember(self, QString::fromLatin1(names[i]))));
        return Value(QStringLiteral("(%1)").arg(parts.join(QStringLiteral(", "))));
    });
}

}  // namespace flash::avm1
