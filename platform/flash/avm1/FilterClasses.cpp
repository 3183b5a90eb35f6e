// The bitmap filters of flash.filters: plain members with the Flash Player's
// defaults, clone(), and their conversion to and from the filters the
// renderer draws (the same records PlaceObject3 gives).

#include "platform/flash/avm1/FlashPackages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flash::avm1 {

namespace {

// A flag keeps its default in `number`, where anything but 0 means true. A Numbers member has no
// default here; defaultOf makes one.
struct Member {
    enum class Type : uint8_t { Number, Flag, Text, Numbers };
    const char* name;
    Type type;
    double number = 0;  // the default of a number or a flag
    const char* text = nullptr;
};

// One entry drives the constructor, clone() and writeFilter, so a member added here reaches all
// three. readFilter names its members itself and has to be extended by hand.
struct FilterClass {
    const char* name;
    Filter::Kind kind;
    std::vector<Member> members;  // in the order the constructor takes them
};

using T = Member::Type;

// The table is built on the first call and never changed afterwards. The script functions made by
// installFilterClass keep references to its entries, so these must stay in place as long as the
// program runs.
const std::vector<FilterClass>& filterClasses()
{
    // These entries are shared by several classes, and a changed default changes each class that
    // lists it. GlowFilter has its own blur of 6 and strength of 2 for that reason.
    static const Member distance{"distance", T::Number, 4}, angle{"angle", T::Number, 45};
    static const Member blurX{"blurX", T::Number, 4}, blurY{"blurY", T::Number, 4};
    static const Member strength{"strength", T::Number, 1}, quality{"quality", T::Number, 1};
    static const Member knockout{"knockout", T::Flag, 0}, inner{"inner", T::Flag, 0};
    static const Member type{"type", T::Text, 0, "inner"};
    static const Member colors{"colors", T::Numbers}, alphas{"alphas", T::Numbers}, ratios{"ratios", T::Numbers};
    static const std::vector<FilterClass> classes{
        {"DropShadowFilter", Filter::Kind::DropShadow,
         {distance, angle, {"color", T::Number, 0}, {"alpha", T::Number, 1}, blurX, blurY, strength, quality, inner,
          knockout, {"hideObject", T::Flag, 0}}},
        {"BlurFilter", Filter::Kind::Blur, {blurX, blurY, quality}},
        {"GlowFilter", Filter::Kind::Glow,
         {{"color", T::Number, 0xFF0000}, {"alpha", T::Number, 1}, {"blurX", T::Number, 6}, {"blurY", T::Number, 6},
          {"strength", T::Number, 2}, quality, inner, knockout}},
        {"BevelFilter", Filter::Kind::Bevel,
         {distance, angle, {"highlightColor", T::Number, 0xFFFFFF}, {"highlightAlpha", T::Number, 1},
          {"shadowColor", T::Number, 0}, {"shadowAlpha", T::Number, 1}, blurX, blurY, strength, quality, type, knockout}},
        {"GradientGlowFilter", Filter::Kind::GradientGlow,
         {distance, angle, colors, alphas, ratios, blurX, blurY, strength, quality, type, knockout}},
        {"GradientBevelFilter", Filter::Kind::GradientBevel,
         {distance, angle, colors, alphas, ratios, blurX, blurY, strength, quality, type, knockout}},
        {"ConvolutionFilter", Filter::Kind::Convolution,
         {{"matrixX", T::Number, 0}, {"matrixY", T::Number, 0}, {"matrix", T::Numbers}, {"divisor", T::Number, 1},
          {"bias", T::Number, 0}, {"preserveAlpha", T::Flag, 1}, {"clamp", T::Flag, 1}, {"color", T::Number, 0},
          {"alpha", T::Number, 0}}},
        {"ColorMatrixFilter", Filter::Kind::ColorMatrix, {{"matrix", T::Numbers}}},
    };
    return classes;
}

// Limits applied when a filter is read for drawing. They bound the work a script can ask for: a
// kernel has at most 15 * 15 = 225 values.
constexpr int kMaxKernelSide = 15;
constexpr int kMaxQuality = 15;
constexpr double kMaxBlur = 255.0;

// The filter gets an array of its own, so a script that later changes the array it passed in does
// not change the filter. Anything but an array becomes an empty one.
Value copyOfArray(Interpreter& vm, const Value& v)
{
    if (!v.isObject() || v.object->kind != Object::Kind::Array)
        return Value(vm.newArray());
    return Value(vm.newArray(v.object->elements));
}

Value numbersArray(Interpreter& vm, const std::vector<double>& numbers)
{
    std::vector<Value> elements;
    for (double n : numbers)
        elements.emplace_back(n);
    return Value(vm.newArray(std::move(elements)));
}

std::vector<double> identityColorMatrix()
{
    // Four rows of five values, one row for each output channel. The diagonal entry of row i is at
    // i * 5 + i, which gives 0, 6, 12 and 18, so colours pass through unchanged.
    std::vector<double> m(20, 0.0);
    for (int i = 0; i < 4; ++i)
        m[static_cast<size_t>(i * 6)] = 1.0;
    return m;
}

Value defaultOf(Interpreter& vm, const FilterClass& c, const Member& m)
{
    switch (m.type) {
    case T::Number:
        return Value(m.number);
    case T::Flag:
        return Value(m.number != 0);
    case T::Text:
        return Value(QString::fromLatin1(m.text));
    case T::Numbers:
        // Both cases make a new array on each call; a shared one would let a change to one filter
        // show up in another.
        return c.kind == Filter::Kind::ColorMatrix ? numbersArray(vm, identityColorMatrix()) : Value(vm.newArray());
    }
    return {};
}

// Reads a filter object's members, as the renderer wants them.
struct Reader {
    // Both members are references, so a Reader must not outlive the value it reads; filterOf uses
    // it within a single expression.
    Interpreter& vm;
    const Value& object;

    Value member(const char* name) const { return vm.getMember(object, QString::fromLatin1(name)); }
    double number(const char* name, double low, double high) const
    {
        // A value that is no finite number becomes the low limit, not the default of the class: a
        // blurX of "abc" reads as 0, not 4. A blurX of 300 reads as 255.
        const double n = vm.toNumber(member(name));
        return std::isfinite(n) ? std::clamp(n, low, high) : low;
    }
    bool flag(const char* name) const { return vm.toBoolean(member(name)); }
    QColor color(const char* colorName, const char* alphaName) const
    {
        // Bits above the low 24 are overwritten. The alpha here runs from 0 to 1, not to 100 as in
        // the drawing methods.
        QColor c = QColor::fromRgb(static_cast<QRgb>(vm.toInt32(member(colorName))) | 0xFF000000u);
        c.setAlphaF(number(alphaName, 0.0, 1.0));
        return c;
    }
    std::vector<double> numbers(const char* name) const
    {
        // Anything but an array gives an empty list. Elements that are not numbers stay in as NaN
        // to keep the positions of the others, so code using the list has to deal with them.
        std::vector<double> out;
        const Value v = member(name);
        if (v.isObject() && v.object->kind == Object::Kind::Array)
            for (const Value& e : v.object->elements)
                out.push_back(vm.toNumber(e));
        return out;
    }
    void blur(Filter& f) const
    {
        f.blurX = number("blurX", 0, kMaxBlur);
        f.blurY = number("blurY", 0, kMaxBlur);
        // The cast drops fractions, so a quality of 2.7 makes 2 passes.
        f.passes = static_cast<int>(number("quality", 0, kMaxQuality));
    }
    void offset(Filter& f) const
    {
        // Scripts give degrees and the Filter holds radians: 45 becomes about 0.785. writeFilter
        // turns it back.
        f.angle = number("angle", -1e6, 1e6) * std::numbers::pi / 180.0;
        f.distance = number("distance", -4096, 4096);
    }
    void type(Filter& f) const
    {
        // "outer", like any unknown text, leaves both flags off; writeFilter reads the same pair
        // of flags back into a name.
        const QString t = vm.toString(member("type")).toLower();
        f.onTop = t == QLatin1String("full");
        f.inner = t == QLatin1String("inner");
    }
    void gradient(Filter& f) const
    {
        const std::vector<double> colors = numbers("colors"), alphas = numbers("alphas"), ratios = numbers("ratios");
        // The shortest of the three lists decides, so lists of 3, 3 and 2 entries give 2 stops,
        // and there are at most 16.
        const size_t count = std::min({colors.size(), alphas.size(), ratios.size(), size_t(16)});
        for (size_t i = 0; i < count; ++i) {
            const auto rgb = static_cast<QRgb>(wrappedInt32(colors[i]));
            QColor c = QColor::fromRgb(rgb | 0xFF000000u);
            c.setAlphaF(std::isfinite(alphas[i]) ? std::clamp(alphas[i], 0.0, 1.0) : 0.0);
            // Ratios from 0 to 255 become positions from 0 to 1. One that is not finite goes to 0,
            // just as such an alpha makes its stop transparent.
            f.gradient.append({std::isfinite(ratios[i]) ? std::clamp(ratios[i], 0.0, 255.0) / 255.0 : 0.0, c});
        }
    }
};

Filter readFilter(const Reader& r, Filter::Kind kind)
{
    // Only the fields that the kind uses are set below; the others keep the defaults of Filter.
    Filter f;
    f.kind = kind;
    switch (kind) {
    case Filter::Kind::DropShadow:
        f.color = r.color("color", "alpha");
        r.blur(f);
        r.offset(f);
        f.strength = r.number("strength", 0, 255);
        f.inner = r.flag("inner");
        f.knockout = r.flag("knockout");
        // The sense is reversed: the object is drawn along with its shadow unless the script hides
        // it. writeFilter reverses it again.
        f.compositeSource = !r.flag("hideObject");
        break;
    case Filter::Kind::Blur:
        r.blur(f);
        break;
    case Filter::Kind::Glow:
        f.color = r.color("color", "alpha");
        r.blur(f);
        f.strength = r.number("strength", 0, 255);
        f.inner = r.flag("inner");
        f.knockout = r.flag("knockout");
        break;
    case Filter::Kind::Bevel:
        // A bevel keeps its shadow colour in `color` and its highlight in `highlight`, and
        // writeFilter relies on the same pairing.
        f.color = r.color("shadowColor", "shadowAlpha");
        f.highlight = r.color("highlightColor", "highlightAlpha");
        // The bevel goes on into the gradient filters' case, as the remaining members are the same
        // for all three.
        [[fallthrough]];
    case Filter::Kind::GradientGlow:
    case Filter::Kind::GradientBevel:
        // A plain bevel has two colours instead of the lists, so there is no gradient to read.
        if (kind != Filter::Kind::Bevel)
            r.gradient(f);
        r.blur(f);
        r.offset(f);
        f.strength = r.number("strength", 0, 255);
        r.type(f);
        f.knockout = r.flag("knockout");
        break;
    case Filter::Kind::Convolution: {
        f.matrixX = static_cast<int>(r.number("matrixX", 0, kMaxKernelSide));
        f.matrixY = static_cast<int>(r.number("matrixY", 0, kMaxKernelSide));
        const std::vector<double> kernel = r.numbers("matrix");
        // The kernel ends up with exactly matrixX * matrixY values, whatever the length of the
        // script's array. For 3 by 3 with 5 values given, the last 4 are 0; surplus values are
        // dropped.
        for (size_t i = 0; i < static_cast<size_t>(f.matrixX * f.matrixY); ++i)
            f.kernel.push_back(i < kernel.size() && std::isfinite(kernel[i]) ? static_cast<float>(kernel[i]) : 0.0f);
        f.divisor = static_cast<float>(r.number("divisor", -1e15, 1e15));
        f.bias = static_cast<float>(r.number("bias", -1e15, 1e15));
        f.preserveAlpha = r.flag("preserveAlpha");
        f.clamp = r.flag("clamp");
        f.color = r.color("color", "alpha");
        break;
    }
    case Filter::Kind::ColorMatrix: {
        const std::vector<double> values = r.numbers("matrix");
        // Places the script's array does not fill become 0, not the identity's value, so an
        // emptied array gives a matrix of zeros.
        for (size_t i = 0; i < f.matrix.size(); ++i)
            f.matrix[i] = i < values.size() && std::isfinite(values[i]) ? static_cast<float>(values[i]) : 0.0f;
        break;
    }
    }
    return f;
}

// QColor keeps 16 bits of alpha: an alpha with up to four decimals comes back as given.
double alphaOf(const QColor& c)
{
    return std::round(c.alphaF() * 10000.0) / 10000.0;
}

void writeFilter(Interpreter& vm, const Value& object, const FilterClass& c, const Filter& f)
{
    // Names that the class does not list are skipped. That lets the common members below be
    // written without regard to the kind: a BlurFilter takes blurX, blurY and quality, and does
    // not gain a stray angle or distance.
    const auto set = [&](const char* name, const Value& v) {
        const bool has = std::any_of(c.members.begin(), c.members.end(),
                                     [name](const Member& m) { return qstrcmp(m.name, name) == 0; });
        if (has)
            vm.setMember(object, QString::fromLatin1(name), v);
    };
    // The alpha byte is masked off, so opaque red reaches the script as 0xFF0000 and its alpha as
    // a member of its own. The parameter `c` hides the filter class here, but `set` still looks
    // names up in the class.
    const auto setColor = [&](const char* colorName, const char* alphaName, const QColor& c) {
        set(colorName, Value(static_cast<double>(c.rgb() & 0xFFFFFF)));
        set(alphaName, Value(alphaOf(c)));
    };
    set("blurX", Value(f.blurX));
    set("blurY", Value(f.blurY));
    set("quality", Value(f.passes));
    set("angle", Value(f.angle * 180.0 / std::numbers::pi));
    set("distance", Value(f.distance));
    set("strength", Value(f.strength));
    set("knockout", Value(f.knockout));
    // "full" is tested first and so wins if both flags are set.
    const QString type = f.onTop ? QStringLiteral("full") : f.inner ? QStringLiteral("inner") : QStringLiteral("outer");
    switch (f.kind) {
    case Filter::Kind::DropShadow:
        set("hideObject", Value(!f.compositeSource));
        // A drop shadow has the colour and inner members of a glow as well, so it goes on into
        // that case.
        [[fallthrough]];
    case Filter::Kind::Glow:
        setColor("color", "alpha", f.color);
        set("inner", Value(f.inner));
        break;
    case Filter::Kind::Bevel:
        setColor("shadowColor", "shadowAlpha", f.color);
        setColor("highlightColor", "highlightAlpha", f.highlight);
        set("type", Value(type));
        break;
    case Filter::Kind::GradientGlow:
    case Filter::Kind::GradientBevel: {
        std::vector<double> colors, alphas, ratios;
        // The reverse of Reader::gradient. Rounding brings back the whole ratio a script gave: 51
        // is held as 0.2 and returns as 51, without a trace of the division.
        for (const auto& [ratio, color] : f.gradient) {
            colors.push_back(color.rgb() & 0xFFFFFF);
            alphas.push_back(alphaOf(color));
            ratios.push_back(std::round(ratio * 255.0));
        }
        set("colors", numbersArray(vm, colors));
        set("alphas", numbersArray(vm, alphas));
        set("ratios", numbersArray(vm, ratios));
        set("type", Value(type));
        break;
    }
    case Filter::Kind::Convolution:
        set("matrixX", Value(f.matrixX));
        set("matrixY", Value(f.matrixY));
        set("matrix", numbersArray(vm, std::vector<double>(f.kernel.begin(), f.kernel.end())));
        set("divisor", Value(static_cast<double>(f.divisor)));
        set("bias", Value(static_cast<double>(f.bias)));
        set("preserveAlpha", Value(f.preserveAlpha));
        set("clamp", Value(f.clamp));
        setColor("color", "alpha", f.color);
        break;
    case Filter::Kind::ColorMatrix:
        set("matrix", numbersArray(vm, std::vector<double>(f.matrix.begin(), f.matrix.end())));
        break;
    // The three members of a blur were already written with the common ones above.
    case Filter::Kind::Blur:
        break;
    }
}

const FilterClass* classOf(Interpreter& vm, const Value& object)
{
    // Null when the value is an instance of none of the filter classes, which filterOf reports as
    // no filter.
    for (const FilterClass& c : filterClasses())
        if (isFlashInstance(vm, object, "filters", c.name))
            return &c;
    return nullptr;
}

const FilterClass* classOf(Filter::Kind kind)
{
    // Finds the table entry for a renderer's filter; null for a kind without a script class.
    for (const FilterClass& c : filterClasses())
        if (c.kind == kind)
            return &c;
    return nullptr;
}

void installFilterClass(Interpreter& vm, const FilterClass& filterClass)
{
    Object* proto = vm.newObject();
    // The reference captured here and in clone() points into the static table, not at a local, so
    // it stays valid after this function returns.
    Object* constructor = vm.newFunction(
        [&filterClass](Interpreter& vm, const Value& self, Args& args) {
            for (size_t i = 0; i < filterClass.members.size(); ++i) {
                const Member& m = filterClass.members[i];
                // An argument that is undefined counts as left out, but null is stored as given. A
                // GlowFilter built with just a colour gets the defaults for its other seven
                // members.
                Value v = i < args.size() && !args[i].isUndefined() ? args[i] : defaultOf(vm, filterClass, m);
                if (m.type == T::Numbers)
                    v = copyOfArray(vm, v);
                // Values are stored as the script gave them and limited only when Reader reads
                // them: a blurX of 300 still reads 300 in the script but is drawn as 255.
                vm.setMember(self, QString::fromLatin1(m.name), v);
            }
            return Value();
        },
        proto);
    packageObject(vm, "filters")->set(QString::fromLatin1(filterClass.name), Value(constructor), DONT_ENUM);
    addMethod(vm, proto, "clone", [&filterClass](Interpreter& vm, const Value& self, Args&) {
        // The members are read in table order, which is the order of the constructor's parameters,
        // and passed through it. The constructor copies arrays, so the clone shares none with the
        // original. Members that a script added itself are not carried over.
        Args members;
        for (const Member& m : filterClass.members)
            members.push_back(vm.getMember(self, QString::fromLatin1(m.name)));
        return constructFlash(vm, "filters", filterClass.name, members);
    });
}

}  // namespace

Value makeFilter(Interpreter& vm, const Filter& filter)
{
    const FilterClass* c = classOf(filter.kind);
    if (!c)
        return {};
    // The object is first built with the defaults of its class and writeFilter then overwrites
    // them, so a member the Filter has no value for is still present.
    const Value object = constructFlash(vm, "filters", c->name, {});
    if (object.isObject())
        writeFilter(vm, object, *c, filter);
    return object;
}

std::optional<Filter> filterOf(Interpreter& vm, const Value& object)
{
    const FilterClass* c = classOf(vm, object);
    if (!c)
        return std::nullopt;
    // The result holds the values of this moment; a script that changes the object later has to
    // have it read again.
    return readFilter(Reader{vm, object}, c->kind);
}

void installFilters(Interpreter& vm)
{
    for (const FilterClass& c : filterClasses())
        installFilterClass(vm, c);
}

}  // namespace flash::avm1
