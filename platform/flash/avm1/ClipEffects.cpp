// MovieClip.filters, blendMode and cacheAsBitmap: the effects PlaceObject3
// gives a placed object, as scripts read and set them.

#include "platform/flash/avm1/FlashPackages.h"

#include "platform/flash/player/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

namespace {

// In the order of the BlendMode values, from Normal (1).
const char* const kBlendModes[] = {"normal",     "layer", "multiply", "screen", "lighten", "darken",  "difference",
                                   "add",        "subtract", "invert", "alpha",  "erase",   "overlay", "hardlight"};
// Must equal the number of names in kBlendModes, since the loops and range checks below index the
// table by it.
constexpr int kBlendModeCount = 14;

// Puts the step from `self` to its display object in one place, so that the accessors below deal
// only with a real clip. On any other object a read gives an empty value and a write is dropped.
// The closures hold their own copies of `get` and `set`, because they are called long after this
// function has returned.
void clipAccessor(Interpreter& vm, const char* name, std::function<Value(Interpreter&, DisplayObject&)> get,
                  std::function<void(Interpreter&, DisplayObject&, const Value&)> set)
{
    addAccessor(
        vm, vm.prototypes().movieClip, name,
        [get](Interpreter& vm, const Value& self, Args&) {
            DisplayObject* clip = vm.displayOf(self);
            return clip ? get(vm, *clip) : Value();
        },
        [set](Interpreter& vm, const Value& self, Args& args) {
            if (DisplayObject* clip = vm.displayOf(self))
                set(vm, *clip, arg(args, 0));
            return Value();
        });
}

}  // namespace

// Takes a mode by number or by name. A number must be whole and from 1 to 14: 3 gives multiply,
// while 0, 2.5, 15 and NaN give nothing. Anything else is turned into a string and compared
// exactly, case included; "multiply" sits at index 2 and so becomes mode 3.
std::optional<BlendMode> blendModeNamed(Interpreter& vm, const Value& value)
{
    if (value.isNumber()) {
        const double n = value.number;
        if (n >= 1 && n <= kBlendModeCount && n == std::floor(n))
            return static_cast<BlendMode>(static_cast<int>(n));
        return std::nullopt;
    }
    const QString name = vm.toString(value);
    for (int i = 0; i < kBlendModeCount; ++i)
        if (name == QLatin1String(kBlendModes[i]))
            return static_cast<BlendMode>(i + 1);
    return std::nullopt;
}

void installClipEffects(Interpreter& vm)
{
    // Reading gives new filter objects; setting takes copies, so changing a
    // filter object afterwards changes nothing until it is assigned again.
    clipAccessor(
        vm, "filters",
        [](Interpreter& vm, DisplayObject& clip) {
            std::vector<Value> copies;
            // A clip without filters holds a null list, which scripts see as an empty array.
            if (clip.effects.filters)
                for (const Filter& filter : *clip.effects.filters)
                    copies.push_back(makeFilter(vm, filter));
            return Value(vm.newArray(std::move(copies)));
        },
        [](Interpreter& vm, DisplayObject& clip, const Value& value) {
            // A new list is built and swapped in, so anything still sharing the old one sees no
            // change.
            auto filters = std::make_shared<FilterList>();
            // The loop walks a copy of the elements, so it stays valid even if the array changes
            // while filterOf runs. Elements that are not filters are skipped, and a value that is
            // not an array clears the filters.
            if (value.isObject() && value.object->kind == Object::Kind::Array)
                for (const Value& element : std::vector<Value>(value.object->elements))
                    if (auto filter = filterOf(vm, element))
                        filters->push_back(std::move(*filter));
            // No filters is stored as null, the form the getter above tests for.
            if (filters->empty())
                clip.effects.filters.reset();
            else
                clip.effects.filters = std::move(filters);
        });
    clipAccessor(
        vm, "blendMode",
        [](Interpreter&, DisplayObject& clip) {
            // Modes count from 1 and the table from 0. The clamp keeps a stored value outside the
            // table from reading past it: 0 gives index -1, which reads as "normal".
            const int index = static_cast<int>(clip.effects.blendMode) - 1;
            return Value(QString::fromLatin1(kBlendModes[std::clamp(index, 0, kBlendModeCount - 1)]));
        },
        [](Interpreter& vm, DisplayObject& clip, const Value& value) {
            // An unknown name or number leaves the current mode in place.
            if (const auto mode = blendModeNamed(vm, value))
                clip.effects.blendMode = *mode;
        });
    clipAccessor(
        vm, "cacheAsBitmap", [](Interpreter&, DisplayObject& clip) { return Value(clip.effects.cacheAsBitmap); },
        [](Interpreter& vm, DisplayObject& clip, const Value& value) { clip.effects.cacheAsBitmap = vm.toBoolean(value); });
}

}  // namespace flash::avm1
