// TextField, Selection and MovieClip.createTextField: text fields as scripts
// see them, and the variables fields are bound to.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/Listeners.h"
#include "platform/flash/avm1/TextFormatClass.h"
#include "platform/flash/player/RunningMovie.h"

#include <QFontDatabase>

#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;
using Getter = std::function<Value(Interpreter&, DisplayObject&, TextField&)>;
using Setter = std::function<void(Interpreter&, DisplayObject&, TextField&, const Value&)>;

// Twips to the pixel: fields measure and scroll in twips, scripts work in pixels.
constexpr double kTwips = 20.0;

Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

// Null unless `self` is a display object that carries a text field. Properties and methods go
// through here, so reading or calling one on another object, or on the bare prototype, gives
// undefined.
DisplayObject* fieldOf(Interpreter& vm, const Value& self)
{
    DisplayObject* object = vm.displayOf(self);
    return object && object->textField ? object : nullptr;
}

// Wraps typed accessors into script functions that find the field first, so `get` and `set` can
// rely on a valid field. Without `set` the property has no setter, as for maxscroll, length and
// textWidth.
void property(Interpreter& vm, Object* proto, const char* name, Getter get, Setter set = {})
{
    Object* getter = vm.newFunction([get](Interpreter& vm, const Value& self, Args&) {
        DisplayObject* field = fieldOf(vm, self);
        return field ? get(vm, *field, *field->textField) : Value();
    });
    Object* setter = nullptr;
    if (set) {
        setter = vm.newFunction([set](Interpreter& vm, const Value& self, Args& args) {
            if (DisplayObject* field = fieldOf(vm, self))
                set(vm, *field, *field->textField, arg(args, 0));
            return Value();
        });
    }
    Property& p = proto->set(QString::fromLatin1(name), Value(), DONT_ENUM | DONT_DELETE);
    p.getter = getter;
    p.setter = setter;
}

// The pointer to member lets one pair of accessors serve each flag. The layout is redone after
// every assignment, whichever flag it was and even if the value is the same.
void flagProperty(Interpreter& vm, Object* proto, const char* name, bool TextField::*member)
{
    property(
        vm, proto, name, [member](Interpreter&, DisplayObject&, TextField& f) { return Value(f.*member); },
        [member](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            f.*member = vm.toBoolean(v);
            f.relayout();
        });
}

void colorProperty(Interpreter& vm, Object* proto, const char* name, QRgb TextField::*member)
{
    property(
        vm, proto, name, [member](Interpreter&, DisplayObject&, TextField& f) { return Value(static_cast<double>(f.*member)); },
        [member](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            // Keeps the low 24 bits: 0xFF336699 becomes 0x336699 and -1 becomes 0xFFFFFF. No new
            // layout is needed, since a border or background colour moves no text.
            f.*member = static_cast<QRgb>(vm.toInt32(v)) & 0xFFFFFF;
        });
}

// "name", "path.name", "/path:name" or "path:name", from the field's parent clip.
bool resolveVariable(Interpreter& vm, DisplayObject& field, Value& holder, QString& name)
{
    // Paths and plain names both start from the parent clip, so a field without one cannot be
    // bound.
    if (!field.parent)
        return false;
    const QString& variable = field.textField->variable;
    // The last separator of either kind divides path from name; lastIndexOf gives -1 for one that
    // is absent. "/menu:score" splits at 5 into "/menu" and "score", "_root.hud.lives" into
    // "_root.hud" and "lives", while "score" has no split and belongs to the parent.
    const qsizetype split = std::max(variable.lastIndexOf(QLatin1Char(':')), variable.lastIndexOf(QLatin1Char('.')));
    DisplayObject* clip = field.parent;
    if (split >= 0) {
        clip = vm.resolveTarget(Value(variable.left(split)), field.parent);
        name = variable.mid(split + 1);
    } else {
        name = variable;
    }
    // Happens when the path leads to no clip at present or the variable ends in its separator, as
    // in "menu.". Callers then skip the field and can try again later, once the clip exists.
    if (!clip || name.isEmpty())
        return false;
    holder = Value(vm.objectOf(*clip));
    return true;
}

// The form in which a field's text is exchanged with its variable: markup for an html field, plain
// text otherwise. boundValue is compared with the variable, so both have to use this form.
QString shownText(const TextField& f)
{
    return f.html ? f.htmlText() : f.text();
}

// A script changed the text: a bound variable follows it.
void storeInVariable(Interpreter& vm, DisplayObject& field)
{
    TextField& f = *field.textField;
    Value holder;
    QString name;
    // When the variable cannot be resolved, boundValue is left untouched, so the field does not
    // count as in step with a variable that was never written.
    if (f.variable.isEmpty() || !resolveVariable(vm, field, holder, name))
        return;
    // Remembering the value along with writing it lets showTextVariables see that variable and
    // field agree. Otherwise it would take the script's own change for a new value and set the
    // text a second time.
    f.boundValue = shownText(f);
    vm.setMember(holder, name, Value(*f.boundValue));
}

// `asHtml` follows the property that was assigned, not the field's html flag. The flag decides
// only what storeInVariable then writes to the variable.
void setShown(Interpreter& vm, DisplayObject& field, const QString& text, bool asHtml)
{
    TextField& f = *field.textField;
    if (asHtml)
        f.setHtmlText(text);
    else
        f.setText(text);
    storeInVariable(vm, field);
}

void installProperties(Interpreter& vm, Object* proto)
{
    property(
        vm, proto, "text", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.text()); },
        [](Interpreter& vm, DisplayObject& o, TextField&, const Value& v) { setShown(vm, o, vm.toString(v), false); });
    property(
        vm, proto, "htmlText", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.htmlText()); },
        [](Interpreter& vm, DisplayObject& o, TextField&, const Value& v) { setShown(vm, o, vm.toString(v), true); });
    flagProperty(vm, proto, "html", &TextField::html);
    flagProperty(vm, proto, "multiline", &TextField::multiline);
    flagProperty(vm, proto, "wordWrap", &TextField::wordWrap);
    flagProperty(vm, proto, "password", &TextField::password);
    flagProperty(vm, proto, "selectable", &TextField::selectable);
    flagProperty(vm, proto, "border", &TextField::border);
    flagProperty(vm, proto, "background", &TextField::background);
    flagProperty(vm, proto, "embedFonts", &TextField::embedFonts);
    flagProperty(vm, proto, "condenseWhite", &TextField::condenseWhite);
    colorProperty(vm, proto, "borderColor", &TextField::borderColor);
    colorProperty(vm, proto, "backgroundColor", &TextField::backgroundColor);
    // Reads the colour of the first character as that of the whole field, or black if its format
    // names none; setting goes through setTextColor.
    property(
        vm, proto, "textColor",
        [](Interpreter&, DisplayObject&, TextField& f) { return Value(static_cast<double>(f.formatOf(0, 1).color.value_or(0))); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) { f.setTextColor(static_cast<QRgb>(vm.toInt32(v))); });
    property(
        vm, proto, "type",
        [](Interpreter&, DisplayObject&, TextField& f) {
            return Value(f.editable ? QStringLiteral("input") : QStringLiteral("dynamic"));
        },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            const QString type = vm.toString(v).toLower();
            // Other words leave the field as it was. Case does not matter, so "Input" works.
            if (type == QLatin1String("input") || type == QLatin1String("dynamic"))
                f.editable = type == QLatin1String("input");
        });
    property(
        vm, proto, "variable",
        [](Interpreter&, DisplayObject&, TextField& f) { return f.variable.isEmpty() ? Value::null() : Value(f.variable); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            f.variable = v.isNullish() ? QString() : vm.toString(v);
            // Forgetting the last exchanged value makes the new binding start afresh: the next
            // showTextVariables takes the new variable's value or, if that is undefined, gives it
            // the field's text.
            f.boundValue.reset();
        });
    // Zero means no limit inside the field and null to the script. Null, undefined, zero and
    // negative numbers all remove the limit.
    property(
        vm, proto, "maxChars",
        [](Interpreter&, DisplayObject&, TextField& f) { return f.maxChars > 0 ? Value(f.maxChars) : Value::null(); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            f.maxChars = v.isNullish() ? 0 : std::max(0, vm.toInt32(v));
        });
    // An absent value means no restriction and reads as null. An empty string is a value of its
    // own and reads back as an empty string.
    property(
        vm, proto, "restrict",
        [](Interpreter&, DisplayObject&, TextField& f) { return f.restrict ? Value(*f.restrict) : Value::null(); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            f.restrict = v.isNullish() ? std::nullopt : std::optional<QString>(vm.toString(v));
        });
    property(
        vm, proto, "autoSize", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.autoSize); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            // Accepts the boolean form as well: true is "left", false is "none". Strings are
            // lowercased first, so "Center" works, and an unknown mode counts as "none".
            QString mode = v.type == Value::Type::Boolean ? (v.boolean ? QStringLiteral("left") : QStringLiteral("none"))
                                                          : vm.toString(v).toLower();
            static const QStringList kModes{QStringLiteral("none"), QStringLiteral("left"), QStringLiteral("center"),
                                            QStringLiteral("right")};
            f.autoSize = kModes.contains(mode) ? mode : QStringLiteral("none");
            f.relayout();
        });
    property(
        vm, proto, "scroll", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.scroll()); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) { f.setScroll(vm.toInt32(v)); });
    // Follows from the text and the field's size, so there is no setter.
    property(vm, proto, "maxscroll", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.maxScroll()); });
    property(vm, proto, "bottomScroll", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.bottomScroll()); });
    property(
        vm, proto, "hscroll", [](Interpreter&, DisplayObject&, TextField& f) { return Value(std::round(f.hscroll / kTwips)); },
        [](Interpreter& vm, DisplayObject&, TextField& f, const Value& v) {
            // Ten pixels become 200 twips, limited to what the text allows. The product is
            // computed as a double because a large argument times 20 would overflow an int.
            f.hscroll = static_cast<int>(std::clamp(vm.toInt32(v) * double(kTwips), 0.0, double(f.maxHScroll())));
        });
    // Rounded up so that a script can reach the very end: 205 twips give 11 pixels, and setting
    // hscroll to 11 is cut back from 220 to 205. Rounding to 10 would stop 5 twips short.
    property(vm, proto, "maxhscroll",
             [](Interpreter&, DisplayObject&, TextField& f) { return Value(std::ceil(f.maxHScroll() / kTwips)); });
    property(vm, proto, "length", [](Interpreter&, DisplayObject&, TextField& f) { return Value(f.length()); });
    property(vm, proto, "textWidth",
             [](Interpreter&, DisplayObject&, TextField& f) { return Value(std::round(f.textSize().width() / kTwips)); });
    property(vm, proto, "textHeight",
             [](Interpreter&, DisplayObject&, TextField& f) { return Value(std::round(f.textSize().height() / kTwips)); });
}

// (), (index) or (begin, end): the range a format call covers.
std::pair<int, int> rangeOf(Interpreter& vm, const TextField& f, const Args& args, size_t count)
{
    // `count` is how many leading arguments are positions, which can be fewer than were passed,
    // because setTextFormat has its format last. The end is exclusive: 3 alone covers the one
    // character from 3 to 4. Positions are not limited to the text here.
    if (count == 0)
        return {0, f.length()};
    const int begin = vm.toInt32(args[0]);
    if (count == 1)
        return {begin, begin + 1};
    return {begin, vm.toInt32(args[1])};
}

void installMethods(Interpreter& vm, Object* proto)
{
    // Finds the field as `property` does, so the bodies below run only with a valid one; on other
    // objects the call returns undefined.
    auto method = [&](const char* name, std::function<Value(Interpreter&, DisplayObject&, TextField&, Args&)> body) {
        proto->set(QString::fromLatin1(name), Value(vm.newFunction([body](Interpreter& vm, const Value& self, Args& args) {
                       DisplayObject* field = fieldOf(vm, self);
                       return field ? body(vm, *field, *field->textField, args) : Value();
                   })),
                   DONT_ENUM);
    };
    method("getTextFormat", [](Interpreter& vm, DisplayObject&, TextField& f, Args& args) {
        const auto [begin, end] = rangeOf(vm, f, args, std::min<size_t>(args.size(), 2));
        return Value(newTextFormatObject(vm, f.formatOf(begin, end)));
    });
    method("setTextFormat", [](Interpreter& vm, DisplayObject&, TextField& f, Args& args) {
        // Has to come before the subtraction below: size() is unsigned, and 0 - 1 would wrap to a
        // huge count.
        if (args.empty())
            return Value();
        // The last argument is the format and those before it the range: (fmt) covers the whole
        // text, (3, fmt) one character, (2, 5, fmt) characters 2 to 4.
        const auto [begin, end] = rangeOf(vm, f, args, std::min<size_t>(args.size() - 1, 2));
        f.setFormat(begin, end, textFormatOf(vm, args.back()));
        return Value();
    });
    method("getNewTextFormat", [](Interpreter& vm, DisplayObject&, TextField& f, Args&) {
        return Value(newTextFormatObject(vm, f.newTextFormat));
    });
    method("setNewTextFormat", [](Interpreter& vm, DisplayObject&, TextField& f, Args& args) {
        // Applied onto the field's existing format for new text, not assigned in its place.
        f.newTextFormat.apply(textFormatOf(vm, arg(args, 0)));
        return Value();
    });
    method("replaceSel", [](Interpreter& vm, DisplayObject& o, TextField& f, Args& args) {
        // Edits the text without going through setShown, so the bound variable has to be updated
        // separately afterwards, as in replaceText.
        f.replaceSelection(vm.toString(arg(args, 0)));
        storeInVariable(vm, o);
        return Value();
    });
    method("replaceText", [](Interpreter& vm, DisplayObject& o, TextField& f, Args& args) {
        f.replaceText(vm.toInt32(arg(args, 0)), vm.toInt32(arg(args, 1)), vm.toString(arg(args, 2)));
        storeInVariable(vm, o);
        return Value();
    });
    method("removeTextField", [](Interpreter& vm, DisplayObject& o, TextField&, Args&) {
        // Only objects at or above the script depth offset can be removed. A field created with
        // depth 5 sits at 5 plus the offset and can go; one created at -1 lies below the offset
        // and stays.
        if (o.depth >= DisplayObject::kScriptDepthOffset)
            vm.movie().removeObject(o);
        return Value();
    });
    method("getDepth", [](Interpreter&, DisplayObject& o, TextField&, Args&) {
        // Takes off the offset that createTextField added, so a script gets back the depth it
        // passed.
        return Value(static_cast<double>(o.depth - DisplayObject::kScriptDepthOffset));
    });
}

DisplayObject* focusTarget(Interpreter& vm, const Value& target)
{
    if (target.isNullish())
        return nullptr;
    return vm.resolveTarget(target, &vm.movie().root());
}

void installSelection(Interpreter& vm)
{
    Object* selection = vm.newObject();
    vm.global()->set(QStringLiteral("Selection"), Value(selection), DONT_ENUM);
    addListenerMethods(vm, selection);
    auto method = [&](const char* name, NativeFunction f) {
        selection->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    // Null when nothing has the focus and also when the focus is on a clip, which carries no text
    // field. The index methods then return -1 and setSelection does nothing.
    auto focused = [](Interpreter& vm) -> TextField* {
        DisplayObject* focus = vm.movie().focus();
        return focus ? focus->textField.get() : nullptr;
    };
    method("getFocus", [](Interpreter& vm, const Value&, Args&) {
        DisplayObject* focus = vm.movie().focus();
        // Converting the object to a string gives scripts a path in place of the object itself.
        return focus ? Value(vm.toString(Value(vm.objectOf(*focus)))) : Value::null();
    });
    method("setFocus", [](Interpreter& vm, const Value&, Args& args) {
        DisplayObject* target = focusTarget(vm, arg(args, 0));
        // Clips and text fields can take the focus; another kind of object is refused with false
        // and the focus stays where it was. A null target passes and clears the focus.
        if (target && !target->textField && !target->isClip())
            return Value(false);
        vm.movie().setFocus(target);
        return Value(true);
    });
    method("getBeginIndex", [focused](Interpreter& vm, const Value&, Args&) {
        TextField* f = focused(vm);
        // The two ends can be in either order, so the smaller is the beginning; getEndIndex takes
        // the larger.
        return Value(f ? std::min(f->selectionBegin, f->selectionEnd) : -1);
    });
    method("getEndIndex", [focused](Interpreter& vm, const Value&, Args&) {
        TextField* f = focused(vm);
        return Value(f ? std::max(f->selectionBegin, f->selectionEnd) : -1);
    });
    method("getCaretIndex", [focused](Interpreter& vm, const Value&, Args&) {
        TextField* f = focused(vm);
        return Value(f ? f->caret : -1);
    });
    method("setSelection", [focused](Interpreter& vm, const Value&, Args& args) {
        if (TextField* f = focused(vm)) {
            // The beginning is limited first and then serves as the lower limit for the end, so
            // the end cannot come before it. In a text of 10 characters, (8, 3) selects nothing at
            // 8 and (-2, 50) selects all from 0 to 10. The caret goes to the end.
            f->selectionBegin = std::clamp(vm.toInt32(arg(args, 0)), 0, f->length());
            f->selectionEnd = std::clamp(vm.toInt32(arg(args, 1)), f->selectionBegin, f->length());
            f->caret = f->selectionEnd;
        }
        return Value();
    });
}

void forEachField(DisplayObject& parent, const std::function<void(DisplayObject&)>& visit)
{
    // The list is copied because `visit` can run script, through a getter or setter on a variable,
    // and that may add or remove children while the loop runs. Children marked as removed by then
    // are skipped.
    std::vector<DisplayObject*> children;
    for (const auto& child : parent.children)
        children.push_back(child.get());
    for (DisplayObject* child : children) {
        if (child->removed)
            continue;
        if (child->textField)
            visit(*child);
        // Goes into every remaining child, so fields in nested clips are reached at whatever
        // depth.
        forEachField(*child, visit);
    }
}

}  // namespace

void installTextField(Interpreter& vm)
{
    Object* proto = vm.newObject();
    // Stored where the interpreter can find it as the prototype for text fields. The constructor
    // below makes no field on screen; scripts get one from createTextField.
    vm.prototypes().textField = proto;
    Object* constructor = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto);
    vm.global()->set(QStringLiteral("TextField"), Value(constructor), DONT_ENUM);
    // Gives each field its own addListener; storeTypedText notifies those listeners.
    addListenerMethods(vm, proto);
    installProperties(vm, proto);
    installMethods(vm, proto);
    constructor->set(QStringLiteral("getFontList"), Value(vm.newFunction([](Interpreter& vm, const Value&, Args&) {
                         std::vector<Value> names;
                         for (const QString& family : QFontDatabase::families())
                             names.push_back(Value(family));
                         return Value(vm.newArray(std::move(names)));
                     })),
                     DONT_ENUM);
    installSelection(vm);

    // The MovieClip prototype must already exist at this point, so MovieClip has to be installed
    // before text fields.
    vm.prototypes().movieClip->set(
        QStringLiteral("createTextField"),
        Value(vm.newFunction([](Interpreter& vm, const Value& self, Args& args) {
            DisplayObject* clip = vm.displayOf(self);
            // Name, depth, x, y, width and height are all required; with fewer, nothing is
            // created.
            if (!clip || args.size() < 6)
                return Value();
            double n[4];
            for (size_t i = 0; i < 4; ++i) {
                // Arguments 2 to 5 are x, y, width and height. One that is not a finite number
                // counts as 0, so the field is still made.
                n[i] = vm.toNumber(args[i + 2]);
                if (!std::isfinite(n[i]))
                    n[i] = 0;
            }
            const double depth = vm.toNumber(args[1]);
            if (!std::isfinite(depth))
                return Value();
            // Converted from pixels to twips: a width of 100 becomes 2000. A negative width or
            // height becomes 0, so the rectangle is never inverted.
            const QRectF bounds(n[0] * kTwips, n[1] * kTwips, std::max(0.0, n[2]) * kTwips, std::max(0.0, n[3]) * kTwips);
            // The depth is limited before the cast, since a double outside the range of int has no
            // defined result, and then moved up by the script offset that getDepth takes off
            // again.
            DisplayObject* made = vm.movie().createTextField(
                *clip, static_cast<int>(std::clamp(depth, -16384.0, 1048575.0)) + DisplayObject::kScriptDepthOffset,
                vm.toString(args[0]), bounds);
            return made ? Value(vm.objectOf(*made)) : Value();
        })),
        DONT_ENUM);
}

// Carries values from variables to fields, the opposite direction to storeInVariable. It compares
// all bound fields on each call, so a script can assign to a variable without telling the field.
// The returns inside the lambda leave only the current field.
void showTextVariables(Interpreter& vm)
{
    forEachField(vm.movie().root(), [&](DisplayObject& field) {
        TextField& f = *field.textField;
        Value holder;
        QString name;
        if (f.variable.isEmpty() || !resolveVariable(vm, field, holder, name))
            return;
        const Value value = vm.getMember(holder, name);
        if (value.isUndefined()) {
            // The field's own text becomes the variable's first value.
            if (!f.boundValue) {
                // Done only while nothing has been exchanged yet. If a script deletes the variable
                // later, the field keeps its text and the variable is not created again.
                f.boundValue = shownText(f);
                vm.setMember(holder, name, Value(*f.boundValue));
            }
            return;
        }
        const QString text = vm.toString(value);
        // An empty boundValue differs from every string, so a newly bound field takes over the
        // variable's value even if that is "". After that, text is set only when the variable has
        // really changed.
        if (f.boundValue == text)
            return;
        // The text is set directly and not through setShown, because the value came from the
        // variable and need not be written back to it.
        f.boundValue = text;
        if (f.html)
            f.setHtmlText(text);
        else
            f.setText(text);
    });
}

void storeTypedText(Interpreter& vm, DisplayObject& field)
{
    // The variable is written before the listeners run, so an onChanged handler that reads it
    // finds the text just typed.
    storeInVariable(vm, field);
    Object* self = vm.objectOf(field);
    notifyListeners(vm, Value(self), QStringLiteral("onChanged"), {Value(self)});
}

// Keeps a fixed order: the old field hears onKillFocus, the new one onSetFocus, then the Selection
// listeners hear of both. Each handler gets the other side as its argument, null if there is none.
void announceFocus(Interpreter& vm, DisplayObject* from, DisplayObject* to)
{
    const Value fromValue = from ? Value(vm.objectOf(*from)) : Value::null();
    const Value toValue = to ? Value(vm.objectOf(*to)) : Value::null();
    // Only text fields have their handlers called here; a clip that loses or gains the focus
    // appears just in what the Selection listeners receive.
    if (from && from->textField) {
        const Value handler = vm.getMember(fromValue, QStringLiteral("onKillFocus"));
        if (handler.isObject() && handler.object->isFunction())
            vm.call(handler, fromValue, {toValue});
    }
    if (to && to->textField) {
        const Value handler = vm.getMember(toValue, QStringLiteral("onSetFocus"));
        if (handler.isObject() && handler.object->isFunction())
            vm.call(handler, toValue, {fromValue});
    }
    // Sent for every change, including to or from nothing, with the old focus first. Selection is
    // read from the global object at this moment, so listeners are looked for on whatever it now
    // holds.
    notifyListeners(vm, vm.getMember(Value(vm.global()), QStringLiteral("Selection")), QStringLiteral("onSetFocus"),
           {fromValue, toValue});
}

}  // namespace flash::avm1
