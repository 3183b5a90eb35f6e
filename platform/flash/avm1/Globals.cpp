// The global functions and the core classes: Object, Function, Array,
// String, Number, Boolean, Math.

#include "platform/flash/avm1/Interpreter.h"

#include "platform/flash/avm1/ArraySortOn.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace flash::avm1 {

namespace {

// Fills a new interpreter with the objects and functions that a movie's scripts find by name. The
// single entry point at the end runs one installer per group; each hangs native functions on a
// prototype or on the global object through one small helper, which hides them from enumeration.
// The interpreter must already hold its global object and its object and function prototypes,
// since the installers read these, while the array, string, number, boolean and error prototypes
// are made here and stored back in it. The native functions take their arguments by position
// through a lookup that tolerates missing ones, and convert them with the interpreter's own rules.
// Text parsing, index clamping and sorting are kept in plain helpers ahead of the installers, and
// both random functions draw on one generator.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Args = std::vector<Value>;

// Scripts may pass fewer arguments than a function expects, so natives read them through here
// rather than by index; a missing one comes back as a default Value instead of a read past the
// end.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

// Wraps a native function in a function object and stores it as a member. DONT_ENUM keeps
// built-ins out of a listing of the object's members, and isPropertyEnumerable answers false for
// them.
void method(Interpreter& vm, Object* on, const char* name, NativeFunction f)
{
    on->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
}

// Math.random and the global random share this generator. It is seeded once, on first use, and
// then lives as long as the process, so interpreters in the same process draw from one sequence.
std::mt19937& engine()
{
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

// Reads the longest run of digits valid in the radix and ignores what follows, so "12px" gives 12.
// A radix of 0 means that the script gave none and the prefix decides: "-0x1F" gives -31 and "010"
// gives 8. Text without a leading valid digit, or a radix outside 2 to 36, gives NaN.
double parseIntText(const QString& input, int radix)
{
    QString text = input.trimmed();
    bool negative = false;
    // The sign comes off before the prefix is looked at, otherwise "-0x1F" would not be seen as
    // hexadecimal.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text[0] == QLatin1Char('-');
        text = text.mid(1);
    }
    if (radix == 0) {
        radix = 10;
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            radix = 16;
            text = text.mid(2);
        } else if (text.size() > 1 && text[0] == QLatin1Char('0')) {
            radix = 8;  // as the Flash Player read a leading zero
        }
    }
    if (radix < 2 || radix > 36)
        return kNaN;
    double value = 0;
    int digits = 0;
    for (QChar c : text) {
        // Letters count from 10 in either case, so "f" is 15. Characters below "a" that are no
        // digits get 99, which is above any accepted radix and ends the loop; those past "z" come
        // out at 36 or more and end it too.
        int d = c.isDigit() ? c.digitValue() : (c.toLower() >= QLatin1Char('a') ? c.toLower().unicode() - 'a' + 10 : 99);
        if (d >= radix || d < 0)
            break;
        value = value * radix + d;
        ++digits;
    }
    // Counting digits tells "0", which is a real zero, from text such as "x", where the value is
    // still 0 because nothing was read.
    if (digits == 0)
        return kNaN;
    return negative ? -value : value;
}

double parseFloatText(const QString& input)
{
    const QString text = input.trimmed();
    qsizetype end = 0;
    bool seenDigit = false, seenPoint = false, seenExponent = false;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    // The end of the text after the last digit seen. A point or an exponent moves the scan on but
    // not this mark, so an unfinished tail is dropped: "1.5e+" stops the mark at 3 and reads as
    // 1.5.
    qsizetype lastGood = 0;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c.isDigit()) {
            seenDigit = true;
            lastGood = end + 1;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExponent) {
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit && !seenExponent) {
            seenExponent = true;
            // A sign is allowed here only, directly after the exponent letter; it is stepped over
            // now because the loop would otherwise stop at it.
            if (end + 1 < text.size() && (text[end + 1] == QLatin1Char('-') || text[end + 1] == QLatin1Char('+')))
                ++end;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return kNaN;
    return text.left(lastGood).toDouble();
}

// Works on the UTF-8 bytes, so one character outside ASCII becomes several escapes: "é" turns into
// "%C3%A9". The width of 2 with a zero as fill keeps low bytes at two digits, as in "%0A" for a
// line feed.
QString escapeText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString out;
    // The cast to unsigned char matters: isalnum is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '@' || c == '-' || c == '_' || c == '.' || c == '*' || c == '+' || c == '/')
            out += QLatin1Char(static_cast<char>(c));
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Sorts a list of positions, not the elements themselves, and hands it to applySortOrder with the
// flags and the news of equal elements. For the elements 30, 10, 20 the order becomes 1, 2, 0. The
// array is left untouched while comparisons run, which matters because a compare function is
// script code that can look at it.
Value sortArray(Interpreter& vm, Object* array, const Value& compare, int flags)
{
    std::vector<size_t> order(array->elements.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A compare function's order is reversed by DESCENDING too.
    auto compareElements = [&](size_t a, size_t b) -> double {
        // Copies, read with care: a compare function may change the array.
        auto element = [&](size_t i) { return i < array->elements.size() ? array->elements[i] : Value(); };
        // A position that no longer exists, because the compare function shortened the array,
        // reads as a default Value.
        const Value x = element(a), y = element(b);
        // Without a compare function the flags go along to compareSortValues, so the sign is
        // turned below only for a script's own function.
        if (!compare.isObject())
            return compareSortValues(vm, x, y, flags);
        const double c = vm.toNumber(vm.call(compare, Value(), {x, y}));
        return (flags & DESCENDING) ? -c : c;
    };
    // Set as soon as two elements compare equal. Equal elements end up next to each other, and a
    // sort cannot place neighbours without comparing them, so none are missed.
    bool duplicate = false;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double c = compareElements(a, b);
        if (c == 0)
            duplicate = true;
        // Only a result below zero puts a before b. A compare function that yields NaN therefore
        // counts as "not before", and does not mark a duplicate either.
        return c < 0;
    });
    return applySortOrder(vm, array, order, flags, duplicate);
}

// The guard at the start of the array methods: scripts can call them on any value, and anything
// but an array object gives null. Most callers then return a default Value without doing anything.
Object* arrayOf(const Value& thisValue)
{
    return thisValue.isObject() && thisValue.object->kind == Object::Kind::Array ? thisValue.object : nullptr;
}

// Undefined elements leave an empty place between separators, while null is converted like other
// values: 1, undefined, 3 joined by a comma gives "1,,3".
QString joined(Interpreter& vm, Object* array, const QString& separator)
{
    QStringList parts;
    for (const Value& element : array->elements)
        parts << (element.isUndefined() ? QString() : vm.toString(element));
    return parts.join(separator);
}

// Turns a script's index into a position from 0 to length, counting negative ones from the end.
// With length 5, -2 gives 3, -9 gives 0 and 9 gives 5; NaN gives 0. Callers cast the result to an
// integer type, which is defined only because it is finite and never negative; the cast drops a
// fraction.
double clampIndex(double index, double length)
{
    if (std::isnan(index))
        return 0;
    if (index < 0)
        return std::max(0.0, length + index);
    return std::min(index, length);
}

void installObject(Interpreter& vm)
{
    Object* proto = vm.prototypes().object;
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value&, Args& args) {
            const Value value = arg(args, 0);
            // Object(value) passes its argument through toObject; without one, or with null or
            // undefined, it makes an empty object.
            return value.isNullish() ? Value(vm.newObject()) : Value(vm.toObject(value));
        },
        proto);
    vm.global()->set(QStringLiteral("Object"), Value(constructor), DONT_ENUM);
    method(vm, proto, "toString", [](Interpreter&, const Value&, Args&) { return Value(QStringLiteral("[object Object]")); });
    method(vm, proto, "valueOf", [](Interpreter&, const Value& self, Args&) { return self; });
    method(vm, proto, "hasOwnProperty", [](Interpreter& vm, const Value& self, Args& args) {
        return Value(self.isObject() && self.object->find(vm.toString(arg(args, 0))) != nullptr);
    });
    method(vm, proto, "isPropertyEnumerable", [](Interpreter& vm, const Value& self, Args& args) {
        const Property* p = self.isObject() ? self.object->find(vm.toString(arg(args, 0))) : nullptr;
        return Value(p && !(p->flags & DONT_ENUM));
    });
    method(vm, proto, "isPrototypeOf", [](Interpreter&, const Value& self, Args& args) {
        const Value other = arg(args, 0);
        if (!self.isObject() || !other.isObject())
            return Value(false);
        // The walk starts at the other object's prototype, not at the object itself, so an object
        // is not reported as its own prototype unless its chain leads back to it.
        for (Object* p = other.object->proto; p; p = p->proto)
            if (p == self.object)
                return Value(true);
        return Value(false);
    });
    // Turns a name into a property computed by functions. A getter is required, and an empty name
    // is refused; both give false and change nothing. A setter that is no function is stored as
    // null, and the call still succeeds.
    method(vm, proto, "addProperty", [](Interpreter& vm, const Value& self, Args& args) {
        const QString name = vm.toString(arg(args, 0));
        const Value getter = arg(args, 1), setter = arg(args, 2);
        if (!self.isObject() || name.isEmpty() || !getter.isObject() || !getter.object->isFunction())
            return Value(false);
        // The property is created first with a default Value, then the functions are attached
        // through the reference that set returns.
        Property& p = self.object->set(name, Value());
        p.getter = getter.object;
        p.setter = setter.isObject() && setter.object->isFunction() ? setter.object : nullptr;
        return Value(true);
    });
    // Records the callback with the script's extra third argument under the property's name.
    // Nothing is called here, and the property need not exist yet. A callback that is no function
    // is refused with false.
    method(vm, proto, "watch", [](Interpreter& vm, const Value& self, Args& args) {
        const Value callback = arg(args, 1);
        if (!self.isObject() || !callback.isObject() || !callback.object->isFunction())
            return Value(false);
        self.object->watches.insert(vm.toString(arg(args, 0)), {callback.object, arg(args, 2)});
        return Value(true);
    });
    // True only if a watch was there to remove, so a second unwatch of the same name gives false.
    method(vm, proto, "unwatch", [](Interpreter& vm, const Value& self, Args& args) {
        return Value(self.isObject() && self.object->watches.remove(vm.toString(arg(args, 0))) > 0);
    });
}

void installFunction(Interpreter& vm)
{
    Object* proto = vm.prototypes().function;
    // Calling Function itself does nothing; the constructor gives the prototype a global name, and
    // call and apply live on that prototype.
    Object* constructor = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto);
    vm.global()->set(QStringLiteral("Function"), Value(constructor), DONT_ENUM);
    method(vm, proto, "call", [](Interpreter& vm, const Value& self, Args& args) {
        const Value thisValue = arg(args, 0);
        // The first argument becomes "this" and the others move down by one. With no arguments the
        // range starts at the end, since one step past begin would be outside an empty vector.
        Args rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
        return vm.call(self, thisValue, std::move(rest));
    });
    method(vm, proto, "apply", [](Interpreter& vm, const Value& self, Args& args) {
        const Value list = arg(args, 1);
        // The elements are copied, so the called function can change its arguments without
        // touching the script's array. Anything but an array in second place means a call without
        // arguments.
        Args rest = list.isObject() && list.object->kind == Object::Kind::Array ? list.object->elements : Args{};
        return vm.call(self, arg(args, 0), std::move(rest));
    });
}

void installArray(Interpreter& vm)
{
    // The prototype is itself of the Array kind, so arrayOf accepts it and array methods called
    // directly on it work on its own empty list.
    Object* proto = vm.heap().make(Object::Kind::Array, vm.prototypes().object);
    vm.prototypes().array = proto;
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value&, Args& args) {
            // A single number is a length, not an element: Array(3) has three default Values,
            // while Array("3") and Array(3, 4) hold what was passed. A negative number, NaN or one
            // above kMaxArrayLength gives an empty array, so a script cannot ask for an unbounded
            // allocation here.
            if (args.size() == 1 && args[0].isNumber()) {
                const double n = args[0].number;
                Object* array = vm.newArray();
                if (n >= 0 && n <= Interpreter::kMaxArrayLength)
                    array->elements.resize(static_cast<size_t>(n));
                return Value(array);
            }
            return Value(vm.newArray(args));
        },
        proto);
    vm.global()->set(QStringLiteral("Array"), Value(constructor), DONT_ENUM);
    const std::pair<const char*, int> flags[] = {{"CASEINSENSITIVE", CASE_INSENSITIVE}, {"DESCENDING", DESCENDING},
                                                 {"UNIQUESORT", UNIQUE_SORT}, {"RETURNINDEXEDARRAY", RETURN_INDEXED_ARRAY},
                                                 {"NUMERIC", NUMERIC}};
    // The sort flags sit on the constructor, not the prototype, so scripts write Array.NUMERIC;
    // they can be neither listed, deleted nor overwritten.
    for (const auto& [name, value] : flags)
        constructor->set(QString::fromLatin1(name), Value(value), DONT_ENUM | DONT_DELETE | READ_ONLY);

    method(vm, proto, "push", [](Interpreter&, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        if (!a)
            return Value();
        // Once the array holds kMaxArrayLength elements the remaining arguments are dropped
        // without a sign, and the returned length is the one really reached.
        for (const Value& v : args)
            if (a->elements.size() < Interpreter::kMaxArrayLength)
                a->elements.push_back(v);
        return Value(static_cast<double>(a->elements.size()));
    });
    method(vm, proto, "pop", [](Interpreter&, const Value& self, Args&) {
        Object* a = arrayOf(self);
        if (!a || a->elements.empty())
            return Value();
        Value last = a->elements.back();
        a->elements.pop_back();
        return last;
    });
    method(vm, proto, "shift", [](Interpreter&, const Value& self, Args&) {
        Object* a = arrayOf(self);
        if (!a || a->elements.empty())
            return Value();
        Value first = a->elements.front();
        a->elements.erase(a->elements.begin());
        return first;
    });
    method(vm, proto, "unshift", [](Interpreter&, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        if (!a)
            return Value();
        // Inserting the whole range at once keeps the arguments in order: 3 with unshift(1, 2)
        // becomes 1, 2, 3.
        a->elements.insert(a->elements.begin(), args.begin(), args.end());
        return Value(static_cast<double>(a->elements.size()));
    });
    method(vm, proto, "join", [](Interpreter& vm, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        return a ? Value(joined(vm, a, args.empty() || args[0].isUndefined() ? QStringLiteral(",") : vm.toString(args[0])))
                 : Value();
    });
    method(vm, proto, "toString", [](Interpreter& vm, const Value& self, Args&) {
        Object* a = arrayOf(self);
        return a ? Value(joined(vm, a, QStringLiteral(","))) : Value();
    });
    method(vm, proto, "reverse", [](Interpreter&, const Value& self, Args&) {
        if (Object* a = arrayOf(self))
            std::reverse(a->elements.begin(), a->elements.end());
        return self;
    });
    // Copies the elements and leaves the original alone. Array arguments are opened one level
    // deep: 1 with concat([2, [3]]) gives 1, 2 and the inner array [3] as one element.
    method(vm, proto, "concat", [](Interpreter& vm, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        std::vector<Value> out = a ? a->elements : std::vector<Value>{};
        for (const Value& v : args) {
            if (Object* other = arrayOf(v))
                out.insert(out.end(), other->elements.begin(), other->elements.end());
            else
                out.push_back(v);
        }
        return Value(vm.newArray(std::move(out)));
    });
    method(vm, proto, "slice", [](Interpreter& vm, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        if (!a)
            return Value();
        const double length = static_cast<double>(a->elements.size());
        const double from = clampIndex(args.size() > 0 ? vm.toNumber(args[0]) : 0, length);
        // An end that is missing or undefined means the array's length. With five elements
        // slice(-2) covers positions 3 and 4, and an end at or before the start gives an empty
        // array because the loop does not run.
        const double to = clampIndex(args.size() > 1 && !args[1].isUndefined() ? vm.toNumber(args[1]) : length, length);
        std::vector<Value> out;
        for (auto i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i)
            out.push_back(a->elements[i]);
        return Value(vm.newArray(std::move(out)));
    });
    // Removes a stretch, puts further arguments in its place and returns what was removed. On a,
    // b, c, d a call of splice(1, 2, "x") returns b, c and leaves a, x, d. Without arguments
    // nothing changes.
    method(vm, proto, "splice", [](Interpreter& vm, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        if (!a || args.empty())
            return Value();
        const double length = static_cast<double>(a->elements.size());
        const auto start = static_cast<size_t>(clampIndex(vm.toNumber(args[0]), length));
        const double wanted = args.size() > 1 ? vm.toNumber(args[1]) : length - start;
        // Without a count everything from the start on goes. A given count is held between 0 and
        // what is left after start, so the iterators below stay inside the vector; NaN counts as
        // 0.
        const auto count = static_cast<size_t>(std::clamp(std::isnan(wanted) ? 0.0 : wanted, 0.0, length - start));
        // The removed elements have to be copied before erase, which destroys them.
        std::vector<Value> removed(a->elements.begin() + start, a->elements.begin() + start + count);
        a->elements.erase(a->elements.begin() + start, a->elements.begin() + start + count);
        if (args.size() > 2)
            a->elements.insert(a->elements.begin() + start, args.begin() + 2, args.end());
        return Value(vm.newArray(std::move(removed)));
    });
    method(vm, proto, "sort", [](Interpreter& vm, const Value& self, Args& args) {
        Object* a = arrayOf(self);
        if (!a)
            return Value();
        Value compare;
        int flags = 0;
        // The compare function and the flags are told apart by type, not by position, so sort(f),
        // sort(16) and sort(f, 2) are all accepted. If several of one type are given, the last one
        // counts.
        for (const Value& v : args) {
            if (v.isObject() && v.object->isFunction())
                compare = v;
            else if (v.isNumber())
                flags = vm.toInt32(v);
        }
        return sortArray(vm, a, compare, flags);
    });
    method(vm, proto, "sortOn", arraySortOn);
}

void installString(Interpreter& vm)
{
    // The prototype is a box around an empty text, so string methods called on the prototype
    // itself still find a text to work on.
    Object* proto = vm.heap().make(Object::Kind::Boxed, vm.prototypes().object);
    proto->primitive = Value(QString());
    vm.prototypes().string = proto;
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            const QString text = args.empty() ? QString() : vm.toString(args[0]);
            // The object passed as "this" is turned into a box in place, so it keeps its identity
            // and its members. Clips and the global object are left out, because a plain call of
            // String(x) can arrive with one of them as "this" and must not change what it is.
            if (self.isObject() && self.object->kind != Object::Kind::Clip && self.object != vm.global()) {
                self.object->kind = Object::Kind::Boxed;
                self.object->primitive = Value(text);
            }
            return Value(text);
        },
        proto);
    vm.global()->set(QStringLiteral("String"), Value(constructor), DONT_ENUM);
    // Gives the text a string method works on, for plain values and boxes alike. A box's primitive
    // is read directly rather than by converting the object.
    auto self = [](Interpreter& vm, const Value& v) {
        return v.isObject() && v.object->kind == Object::Kind::Boxed ? vm.toString(v.object->primitive) : vm.toString(v);
    };
    method(vm, proto, "toString", [self](Interpreter& vm, const Value& v, Args&) { return Value(self(vm, v)); });
    method(vm, proto, "valueOf", [self](Interpreter& vm, const Value& v, Args&) { return Value(self(vm, v)); });
    method(vm, proto, "charAt", [self](Interpreter& vm, const Value& v, Args& args) {
        const QString s = self(vm, v);
        const double i = vm.toNumber(arg(args, 0));
        // The range is tested on the double before the cast, because casting NaN or a huge number
        // to an integer is undefined. NaN fails both tests and gives an empty text; 1.7 reads
        // position 1.
        return Value(i >= 0 && i < s.size() ? QString(s.at(static_cast<qsizetype>(i))) : QString());
    });
    method(vm, proto, "charCodeAt", [self](Interpreter& vm, const Value& v, Args& args) {
        const QString s = self(vm, v);
        const double i = vm.toNumber(arg(args, 0));
        return Value(i >= 0 && i < s.size() ? static_cast<double>(s.at(static_cast<qsizetype>(i)).unicode()) : kNaN);
    });
    method(vm, proto, "indexOf", [self](Interpreter& vm, const Value& v, Args& args) {
        // The start is limited to between 0 and 1e9 before the cast, and anything not finite
        // counts as 0. The result is -1 when nothing is found, as Qt reports it.
        const double from = args.size() > 1 ? vm.toNumber(args[1]) : 0;
        return Value(static_cast<double>(self(vm, v).indexOf(vm.toString(arg(args, 0)),
                                                               std::isfinite(from) ? static_cast<qsizetype>(std::clamp(from, 0.0, 1e9)) : 0)));
    });
    method(vm, proto, "lastIndexOf", [self](Interpreter& vm, const Value& v, Args& args) {
        // Qt takes -1 as "from the last character", so a missing start searches the whole text
        // backwards.
        const double from = args.size() > 1 ? vm.toNumber(args[1]) : -1;
        return Value(static_cast<double>(self(vm, v).lastIndexOf(vm.toString(arg(args, 0)),
                                                                   std::isfinite(from) ? static_cast<qsizetype>(std::clamp(from, -1.0, 1e9)) : -1)));
    });
    // Takes a start and a count, unlike substring and slice, which take two positions. A negative
    // start counts from the end: "hello" with substr(-3, 2) gives "ll". A count that is zero,
    // negative or NaN gives an empty text.
    method(vm, proto, "substr", [self](Interpreter& vm, const Value& v, Args& args) {
        const QString s = self(vm, v);
        const double length = s.size();
        const double start = clampIndex(vm.toNumber(arg(args, 0)), length);
        const double count = args.size() > 1 && !args[1].isUndefined() ? vm.toNumber(args[1]) : length;
        if (std::isnan(count) || count <= 0)
            return Value(QString());
        return Value(s.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(std::min(count, length))));
    });
    // Negative positions become 0 instead of counting from the end, and positions in the wrong
    // order are swapped: "hello" with substring(4, 1) gives "ell", the same as substring(1, 4).
    method(vm, proto, "substring", [self](Interpreter& vm, const Value& v, Args& args) {
        const QString s = self(vm, v);
        const double length = s.size();
        auto clamp = [&](double x) { return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, length); };
        double a = clamp(vm.toNumber(arg(args, 0)));
        double b = args.size() > 1 && !args[1].isUndefined() ? clamp(vm.toNumber(args[1])) : length;
        if (a > b)
            std::swap(a, b);
        return Value(s.mid(static_cast<qsizetype>(a), static_cast<qsizetype>(b - a)));
    });
    // Both positions may count from the end, and they are not swapped: "hello" with slice(-3, -1)
    // gives "ll", while slice(4, 1) gives an empty text.
    method(vm, proto, "slice", [self](Interpreter& vm, const Value& v, Args& args) {
        const QString s = self(vm, v);
        const double length = s.size();
        const double a = clampIndex(vm.toNumber(arg(args, 0)), length);
        const double b = args.size() > 1 && !args[1].isUndefined() ? clampIndex(vm.toNumber(args[1]), length) : length;
        return Value(b > a ? s.mid(static_cast<qsizetype>(a), static_cast<qsizetype>(b - a)) : QString());
    });
    method(vm, proto, "split", [self](Interpreter& vm, const Value& v, Args& args) {
        const QString s = self(vm, v);
        std::vector<Value> parts;
        if (args.empty() || args[0].isUndefined()) {
            parts.push_back(Value(s));
        } else {
            const QString separator = vm.toString(args[0]);
            // Splitting at an empty separator gives single characters, but Qt also reports an
            // empty piece before the first and after the last, which must be skipped. With a real
            // separator empty pieces are kept: "a,,b" gives three.
            const QStringList pieces = separator.isEmpty() ? s.split(QString(), Qt::SkipEmptyParts) : s.split(separator);
            for (const QString& piece : pieces)
                parts.push_back(Value(piece));
        }
        return Value(vm.newArray(std::move(parts)));
    });
    method(vm, proto, "toUpperCase", [self](Interpreter& vm, const Value& v, Args&) { return Value(self(vm, v).toUpper()); });
    method(vm, proto, "toLowerCase", [self](Interpreter& vm, const Value& v, Args&) { return Value(self(vm, v).toLower()); });
    method(vm, proto, "concat", [self](Interpreter& vm, const Value& v, Args& args) {
        QString s = self(vm, v);
        for (const Value& a : args)
            s += vm.toString(a);
        return Value(s);
    });
    // Sits on the constructor, so scripts call String.fromCharCode. Each argument gives one UTF-16
    // unit from its low 16 bits: 65 and 65601 both give "A", and a character beyond 0xFFFF takes
    // two arguments, its surrogate pair.
    method(vm, constructor, "fromCharCode", [](Interpreter& vm, const Value&, Args& args) {
        QString s;
        for (const Value& a : args)
            s += QChar(static_cast<char16_t>(vm.toInt32(a) & 0xFFFF));
        return Value(s);
    });
}

void installNumberAndBoolean(Interpreter& vm)
{
    Object* numberProto = vm.heap().make(Object::Kind::Boxed, vm.prototypes().object);
    numberProto->primitive = Value(0.0);
    vm.prototypes().number = numberProto;
    Object* number = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            const double n = args.empty() ? 0.0 : vm.toNumber(args[0]);
            // Only a Plain object becomes a box, so an array or a clip passed as "this" keeps its
            // kind. The number is returned in either case.
            if (self.isObject() && self.object->kind == Object::Kind::Plain) {
                self.object->kind = Object::Kind::Boxed;
                self.object->primitive = Value(n);
            }
            return Value(n);
        },
        numberProto);
    vm.global()->set(QStringLiteral("Number"), Value(number), DONT_ENUM);
    // MIN_VALUE is the smallest positive number, hence denorm_min; numeric_limits::min would give
    // the smallest normal one, which is much larger.
    const std::pair<const char*, double> constants[] = {
        {"MAX_VALUE", std::numeric_limits<double>::max()}, {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
        {"NaN", kNaN}, {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
        {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()}};
    for (const auto& [name, value] : constants)
        number->set(QString::fromLatin1(name), Value(value), DONT_ENUM | DONT_DELETE | READ_ONLY);
    auto value = [](Interpreter& vm, const Value& v) {
        return v.isObject() && v.object->kind == Object::Kind::Boxed ? vm.toNumber(v.object->primitive) : vm.toNumber(v);
    };
    method(vm, numberProto, "valueOf", [value](Interpreter& vm, const Value& v, Args&) { return Value(value(vm, v)); });
    method(vm, numberProto, "toString", [value](Interpreter& vm, const Value& v, Args& args) {
        const double n = value(vm, v);
        const int radix = args.empty() || args[0].isUndefined() ? 10 : vm.toInt32(args[0]);
        // Radix 10, a radix out of range and numbers that are not finite go to the ordinary
        // decimal conversion. The last must not reach the integer cast below, which is undefined
        // for NaN and infinity.
        if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(n))
            return Value(numberToString(n));
        // Other radixes show the whole part only: 255 in radix 16 gives "ff" and 10.75 in radix 2
        // gives "1010".
        return Value(QString::number(static_cast<qlonglong>(n), radix));
    });

    Object* booleanProto = vm.heap().make(Object::Kind::Boxed, vm.prototypes().object);
    booleanProto->primitive = Value(false);
    vm.prototypes().boolean = booleanProto;
    Object* boolean = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            // Without an argument the result is false, and toBoolean is not asked.
            const bool b = !args.empty() && vm.toBoolean(args[0]);
            if (self.isObject() && self.object->kind == Object::Kind::Plain) {
                self.object->kind = Object::Kind::Boxed;
                self.object->primitive = Value(b);
            }
            return Value(b);
        },
        booleanProto);
    vm.global()->set(QStringLiteral("Boolean"), Value(boolean), DONT_ENUM);
    // Looks at the primitive inside a box, so that a box around false reads as false instead of
    // being judged as an object.
    auto truth = [](Interpreter& vm, const Value& v) {
        return v.isObject() && v.object->kind == Object::Kind::Boxed ? vm.toBoolean(v.object->primitive) : vm.toBoolean(v);
    };
    method(vm, booleanProto, "valueOf", [truth](Interpreter& vm, const Value& v, Args&) { return Value(truth(vm, v)); });
    method(vm, booleanProto, "toString", [truth](Interpreter& vm, const Value& v, Args&) {
        return Value(truth(vm, v) ? QStringLiteral("true") : QStringLiteral("false"));
    });
}

void installMath(Interpreter& vm)
{
    Object* math = vm.newObject();
    vm.global()->set(QStringLiteral("Math"), Value(math), DONT_ENUM);
    const std::pair<const char*, double> constants[] = {{"E", M_E}, {"LN10", M_LN10}, {"LN2", M_LN2}, {"LOG10E", M_LOG10E},
                                                        {"LOG2E", M_LOG2E}, {"PI", M_PI}, {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    for (const auto& [name, value] : constants)
        math->set(QString::fromLatin1(name), Value(value), DONT_ENUM | DONT_DELETE | READ_ONLY);
    // One table serves the functions of one number; lambdas without captures convert to the plain
    // function pointers it holds. Halves round upwards here, so 2.5 gives 3 and -2.5 gives -2,
    // where std::round would give -3.
    const std::pair<const char*, double (*)(double)> unary[] = {
        {"abs", [](double x) { return std::abs(x); }}, {"acos", [](double x) { return std::acos(x); }},
        {"asin", [](double x) { return std::asin(x); }}, {"atan", [](double x) { return std::atan(x); }},
        {"ceil", [](double x) { return std::ceil(x); }}, {"cos", [](double x) { return std::cos(x); }},
        {"exp", [](double x) { return std::exp(x); }}, {"floor", [](double x) { return std::floor(x); }},
        {"log", [](double x) { return std::log(x); }}, {"round", [](double x) { return std::floor(x + 0.5); }},
        {"sin", [](double x) { return std::sin(x); }}, {"sqrt", [](double x) { return std::sqrt(x); }},
        {"tan", [](double x) { return std::tan(x); }}};
    for (const auto& [name, f] : unary) {
        // The copy is needed because C++17 does not let a lambda capture a structured binding. It
        // also keeps the pointer valid after the table is gone.
        auto fn = f;
        method(vm, math, name, [fn](Interpreter& vm, const Value&, Args& args) { return Value(fn(vm.toNumber(arg(args, 0)))); });
    }
    method(vm, math, "atan2", [](Interpreter& vm, const Value&, Args& args) {
        return Value(std::atan2(vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1))));
    });
    method(vm, math, "pow", [](Interpreter& vm, const Value&, Args& args) {
        return Value(std::pow(vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1))));
    });
    method(vm, math, "min", [](Interpreter& vm, const Value&, Args& args) {
        // Starting at infinity makes the first argument win, and it is the answer when there are
        // no arguments. NaN has to be tested for, since std::min compares with "less than" and
        // would pass over it. Arguments after a NaN are not converted.
        double m = std::numeric_limits<double>::infinity();
        for (const Value& a : args) {
            const double x = vm.toNumber(a);
            if (std::isnan(x))
                return Value(kNaN);
            m = std::min(m, x);
        }
        return Value(m);
    });
    method(vm, math, "max", [](Interpreter& vm, const Value&, Args& args) {
        // The mirror image of min: it starts at negative infinity, which is also the result
        // without arguments.
        double m = -std::numeric_limits<double>::infinity();
        for (const Value& a : args) {
            const double x = vm.toNumber(a);
            if (std::isnan(x))
                return Value(kNaN);
            m = std::max(m, x);
        }
        return Value(m);
    });
    method(vm, math, "random", [](Interpreter&, const Value&, Args&) {
        // The lower bound can be drawn and the upper is excluded, so a script's
        // Math.floor(Math.random() * n) is meant to stay below n.
        return Value(std::uniform_real_distribution<double>(0.0, 1.0)(engine()));
    });
}

void installGlobalFunctions(Interpreter& vm)
{
    Object* g = vm.global();
    method(vm, g, "trace", [](Interpreter& vm, const Value&, Args& args) {
        vm.trace(vm.toString(arg(args, 0)));
        return Value();
    });
    method(vm, g, "random", [](Interpreter& vm, const Value&, Args& args) {
        const int32_t max = vm.toInt32(arg(args, 0));
        // Gives a whole number from 0 to max - 1, so random(6) gives 0 to 5. The distribution
        // needs its lower bound not above its upper one, so zero and negative limits are answered
        // with 0 before it is built.
        return Value(max > 0 ? static_cast<double>(std::uniform_int_distribution<int32_t>(0, max - 1)(engine())) : 0.0);
    });
    method(vm, g, "int", [](Interpreter& vm, const Value&, Args& args) { return Value(static_cast<double>(vm.toInt32(arg(args, 0)))); });
    method(vm, g, "parseInt", [](Interpreter& vm, const Value&, Args& args) {
        // A missing radix is passed as 0, which tells parseIntText to go by the prefix.
        return Value(parseIntText(vm.toString(arg(args, 0)), args.size() > 1 ? vm.toInt32(args[1]) : 0));
    });
    method(vm, g, "parseFloat", [](Interpreter& vm, const Value&, Args& args) { return Value(parseFloatText(vm.toString(arg(args, 0)))); });
    method(vm, g, "isNaN", [](Interpreter& vm, const Value&, Args& args) { return Value(std::isnan(vm.toNumber(arg(args, 0)))); });
    method(vm, g, "isFinite", [](Interpreter& vm, const Value&, Args& args) { return Value(std::isfinite(vm.toNumber(arg(args, 0)))); });
    method(vm, g, "escape", [](Interpreter& vm, const Value&, Args& args) { return Value(escapeText(vm.toString(arg(args, 0)))); });
    method(vm, g, "unescape", [](Interpreter& vm, const Value&, Args& args) {
        // Reads the decoded bytes as UTF-8, the counterpart of escapeText. A "+" stays a plus and
        // does not become a space, which fits with escapeText leaving it as it is.
        return Value(QUrl::fromPercentEncoding(vm.toString(arg(args, 0)).toUtf8()));
    });
    method(vm, g, "getVersion", [](Interpreter&, const Value&, Args&) { return Value(QStringLiteral("LNX 8,0,0,0")); });
    // Changes the flags of existing properties, so a script can hide, protect or reveal members.
    // The names come as null for all that names() lists, as an array, or as text split at commas;
    // spaces around a comma stay part of the name. A name that find does not know is skipped and
    // no property is created.
    method(vm, g, "ASSetPropFlags", [](Interpreter& vm, const Value&, Args& args) {
        const Value target = arg(args, 0);
        if (!target.isObject())
            return Value();
        const int set = vm.toInt32(arg(args, 2)), clear = vm.toInt32(arg(args, 3));
        std::vector<QString> names;
        const Value list = arg(args, 1);
        if (list.isNull()) {
            names = target.object->names();
        } else if (list.isObject() && list.object->kind == Object::Kind::Array) {
            for (const Value& v : list.object->elements)
                names.push_back(vm.toString(v));
        } else {
            for (const QString& n : vm.toString(list).split(QLatin1Char(',')))
                names.push_back(n);
        }
        for (const QString& name : names)
            if (Property* p = target.object->find(name))
                p->flags = static_cast<uint8_t>((p->flags & ~clear) | set);
        return Value();
    });
    Object* error = vm.newObject();
    vm.prototypes().error = error;
    Object* errorClass = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            // The message is stored on the new object only if one is given; otherwise the default
            // on the prototype stays the one to be found.
            if (self.isObject() && !args.empty())
                self.object->set(QStringLiteral("message"), Value(vm.toString(args[0])));
            return Value();
        },
        error);
    error->set(QStringLiteral("message"), Value(QStringLiteral("Error")), DONT_ENUM);
    error->set(QStringLiteral("name"), Value(QStringLiteral("Error")), DONT_ENUM);
    method(vm, error, "toString", [](Interpreter& vm, const Value& self, Args&) {
        // The message is read through getMember on the object at hand, so a message assigned later
        // by a script is the one shown.
        return Value(vm.toString(vm.getMember(self, QStringLiteral("message"))));
    });
    g->set(QStringLiteral("Error"), Value(errorClass), DONT_ENUM);
    g->set(QStringLiteral("NaN"), Value(kNaN), DONT_ENUM);
    g->set(QStringLiteral("Infinity"), Value(std::numeric_limits<double>::infinity()), DONT_ENUM);
}

}  // namespace

// Call this once the interpreter has its global object and its object and function prototypes. The
// installers for arrays, strings, numbers and booleans each derive a new prototype from the object
// prototype and store it in the interpreter, so running this again would replace those prototypes
// while existing objects keep the old ones.
void installGlobals(Interpreter& vm)
{
    installObject(vm);
    installFunction(vm);
    installArray(vm);
    installString(vm);
    installNumberAndBoolean(vm);
    installMath(vm);
    installGlobalFunctions(vm);
}

}  // namespace flash::avm1
