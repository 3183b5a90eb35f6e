// TextFormat: the character and paragraph format scripts give text fields.

#include "platform/flash/avm1/TextFormatClass.h"

#include "platform/flash/player/DeviceFonts.h"

#include <QFontMetricsF>

#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// The members in the order the constructor takes them.
const char* const kConstructorOrder[] = {"font", "size", "color", "bold", "italic", "underline", "url",
                                         "target", "align", "leftMargin", "rightMargin", "indent", "leading"};

// An unset optional becomes null, which textFormatOf reads as absent again, so a format survives
// the trip to a script object and back with its gaps intact.
template <typename T>
Value valueOr(const std::optional<T>& value)
{
    return value ? Value(*value) : Value::null();
}

}  // namespace

// Fills in only the members that are neither null nor undefined; the rest stay as the
// default-constructed TextFormat has them. A value that is not an object gives that default
// format, so callers need no check of their own.
TextFormat textFormatOf(Interpreter& vm, const Value& object)
{
    TextFormat f;
    if (!object.isObject())
        return f;
    auto member = [&](const char* name) { return vm.getMember(object, QString::fromLatin1(name)); };
    auto text = [&](const char* name, std::optional<QString>& to) {
        const Value v = member(name);
        if (!v.isNullish())
            to = vm.toString(v);
    };
    // NaN and the infinities count as not set. A size of "abc", for instance, converts to NaN and
    // leaves f.size as it was.
    auto number = [&](const char* name, std::optional<double>& to) {
        const Value v = member(name);
        if (!v.isNullish() && std::isfinite(vm.toNumber(v)))
            to = vm.toNumber(v);
    };
    auto flag = [&](const char* name, std::optional<bool>& to) {
        const Value v = member(name);
        if (!v.isNullish())
            to = vm.toBoolean(v);
    };
    text("font", f.font);
    number("size", f.size);
    const Value color = member("color");
    // The mask keeps the low 24 bits, so a high byte from the script is dropped: -1 is 0xFFFFFFFF
    // as unsigned and is stored as 0xFFFFFF.
    if (!color.isNullish())
        f.color = static_cast<QRgb>(vm.toInt32(color)) & 0xFFFFFF;
    flag("bold", f.bold);
    flag("italic", f.italic);
    flag("underline", f.underline);
    text("url", f.url);
    text("target", f.target);
    text("align", f.align);
    // Case does not matter, so "CENTER" is stored as "center". An unknown word unsets the member
    // instead of reaching the layout as text it cannot match.
    if (f.align) {
        f.align = f.align->toLower();
        static const QStringList kAligns{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"),
                                         QStringLiteral("justify")};
        if (!kAligns.contains(*f.align))
            f.align.reset();
    }
    number("leftMargin", f.leftMargin);
    number("rightMargin", f.rightMargin);
    number("indent", f.indent);
    number("leading", f.leading);
    number("blockIndent", f.blockIndent);
    flag("bullet", f.bullet);
    const Value tabs = member("tabStops");
    // Only a real array counts. An empty array still sets tabStops, to an empty list, which is not
    // the same as leaving it unset.
    if (tabs.isObject() && tabs.object->kind == Object::Kind::Array) {
        std::vector<double> stops;
        for (const Value& stop : tabs.object->elements)
            stops.push_back(vm.toNumber(stop));
        f.tabStops = stops;
    }
    return f;
}

// Writes a member for each field even when it is unset, so a script that lists the object finds
// all of them, with null for what has no value. The constructor relies on this to give a new
// object its full set.
Object* newTextFormatObject(Interpreter& vm, const TextFormat& f)
{
    Object* out = vm.heap().make(Object::Kind::Plain, vm.prototypes().textFormat);
    auto put = [&](const char* name, const Value& v) { out->set(QString::fromLatin1(name), v); };
    put("font", valueOr(f.font));
    put("size", valueOr(f.size));
    // The colour cannot go through valueOr: QRgb is unsigned, and Value's bool, int and double
    // constructors would be equally good matches, which is ambiguous. The cast picks the number
    // constructor.
    put("color", f.color ? Value(static_cast<double>(*f.color)) : Value::null());
    put("bold", valueOr(f.bold));
    put("italic", valueOr(f.italic));
    put("underline", valueOr(f.underline));
    put("url", valueOr(f.url));
    put("target", valueOr(f.target));
    put("align", valueOr(f.align));
    put("leftMargin", valueOr(f.leftMargin));
    put("rightMargin", valueOr(f.rightMargin));
    put("indent", valueOr(f.indent));
    put("leading", valueOr(f.leading));
    put("blockIndent", valueOr(f.blockIndent));
    put("bullet", valueOr(f.bullet));
    // A present but empty list becomes an empty array; null is kept for an unset one, matching how
    // textFormatOf tells them apart.
    if (f.tabStops) {
        std::vector<Value> stops;
        for (double stop : *f.tabStops)
            stops.push_back(Value(stop));
        put("tabStops", Value(vm.newArray(std::move(stops))));
    } else {
        put("tabStops", Value::null());
    }
    return out;
}

void installTextFormat(Interpreter& vm)
{
    Object* proto = vm.newObject();
    // newTextFormatObject takes its prototype from here, so this must be set before any format
    // object is made, including the blank one inside the constructor.
    vm.prototypes().textFormat = proto;
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            if (!self.isObject())
                return Value();
            // The object already exists when the constructor runs, so the null members are copied
            // onto it from a blank format. Arguments then overwrite them by position: with
            // ("Arial", 12) only font and size are set and the others stay null.
            Object* blank = newTextFormatObject(vm, TextFormat());
            blank->forEach([&](const QString& name, Property& p) { self.object->set(name, p.value); });
            // Arguments are stored unconverted; textFormatOf converts them when the format is
            // used. Those past the thirteenth name are ignored, and blockIndent, bullet and
            // tabStops can only be set as members.
            for (size_t i = 0; i < args.size() && i < std::size(kConstructorOrder); ++i)
                self.object->set(QString::fromLatin1(kConstructorOrder[i]), args[i]);
            return Value();
        },
        proto);
    vm.global()->set(QStringLiteral("TextFormat"), Value(constructor), DONT_ENUM);
    proto->set(QStringLiteral("getTextExtent"),
               Value(vm.newFunction([](Interpreter& vm, const Value& self, Args& args) {
                   // The script's format is applied over the defaults. The value_or fallbacks
                   // below cover what is still unset after that: no family name, size 12, neither
                   // bold nor italic.
                   TextFormat f = TextFormat::defaults();
                   f.apply(textFormatOf(vm, self));
                   const QFontMetricsF metrics(deviceFont(f.font.value_or(QString()), f.size.value_or(12), f.bold.value_or(false),
                                                          f.italic.value_or(false)));
                   const QString text = args.empty() ? QString() : vm.toString(args[0]);
                   Object* out = vm.newObject();
                   // The advance is that of the text on a single line, while height, ascent and
                   // descent come from the font alone and are the same for an empty string.
                   const double width = metrics.horizontalAdvance(text);
                   out->set(QStringLiteral("width"), Value(std::ceil(width)));
                   out->set(QStringLiteral("height"), Value(std::ceil(metrics.height())));
                   out->set(QStringLiteral("ascent"), Value(std::ceil(metrics.ascent())));
                   out->set(QStringLiteral("descent"), Value(std::ceil(metrics.descent())));
                   // The field sizes add 4 after rounding up: a width of 30.2 is reported as 31
                   // and the field width as 35.
                   out->set(QStringLiteral("textFieldWidth"), Value(std::ceil(width) + 4));
                   out->set(QStringLiteral("textFieldHeight"), Value(std::ceil(metrics.height()) + 4));
                   return Value(out);
               })),
               DONT_ENUM);
}

}  // namespace flash::avm1
