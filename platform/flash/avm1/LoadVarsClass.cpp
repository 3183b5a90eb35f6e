// LoadVars, loadVariables and XML.load: text files beside the movie, read
// through the movie's folder rules (MovieFolderFiles) and answered at the
// next frame (PendingLoads). Sending goes nowhere: a movie never reaches the
// network, so send and sendAndLoad are refused.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/PendingLoads.h"
#include "platform/flash/player/DisplayObject.h"

#include <QDebug>
#include <QUrl>

#include <optional>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Variables and XML files a movie loads are small; a larger file is refused.
constexpr qint64 kMaxTextBytes = 4 * 1024 * 1024;

// Handlers below rely on this to treat a missing parameter as undefined: load() without a URL then
// ends in startLoad's first check.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

// DONT_ENUM keeps the built-in methods out of what a script sees when it enumerates an object.
void method(Interpreter& vm, Object* on, const char* name, NativeFunction f)
{
    on->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
}

// Looks the method up by name at the moment of the call, so an onData, onLoad or parseXML that a
// script put on its object is used in place of the built-in one. Without such a function the
// answer is undefined.
Value callMethod(Interpreter& vm, const Value& object, const QString& name, std::vector<Value> args)
{
    const Value handler = vm.getMember(object, name);
    if (handler.isObject() && handler.object->isFunction())
        return vm.call(handler, object, std::move(args));
    return {};
}

// The text of a loaded file: UTF-8, as the Flash Player read files from SWF 6 on.
std::optional<QString> readText(Interpreter& vm, const QString& url)
{
    QString why;
    const std::optional<QByteArray> bytes = vm.environment().files.read(url, kMaxTextBytes, &why);
    if (!bytes) {
        // The refusal is only logged here; each caller decides what the script hears of it.
        qWarning().noquote() << QStringLiteral("a movie's load of \"%1\" was refused: %2").arg(url, why);
        return std::nullopt;
    }
    QString text = QString::fromUtf8(*bytes);
    // A byte order mark left at the front would become part of the first variable's name, or stand
    // before the first XML tag.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// "a=1&b=two%20words" into members of `target`.
void decodeInto(Interpreter& vm, const Value& target, const QString& text)
{
    // Splitting comes before decoding, so an encoded ampersand stays in its value: "a=1%262" sets
    // a to "1&2". Empty parts, as in "a=1&&b=2", are dropped.
    for (const QString& pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        auto decoded = [](QString part) {
            // Plus signs become spaces before the percent codes are read; the other way round, an
            // encoded plus would be lost too. "1+2%2B3" gives "1 2+3".
            part.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QUrl::fromPercentEncoding(part.toUtf8());
        };
        // Only the first equals sign separates: "a=b=c" sets a to "b=c". A part without one is a
        // name with an empty string as its value, and a part such as "=5" has no name and is
        // skipped.
        const QString name = decoded(equals < 0 ? pair : pair.left(equals));
        if (!name.isEmpty())
            vm.setMember(target, name, Value(equals < 0 ? QString() : decoded(pair.mid(equals + 1))));
    }
}

QString escaped(const QString& text)
{
    // The second argument lists characters left as they are, the third one that is encoded
    // although Qt would leave it: "a b~" becomes "a%20b%7E".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "@*+/", "~"));
}

// Reads `url` now and hands its text (undefined when refused or missing) to
// the object's onData at the next frame.
bool startLoad(Interpreter& vm, const Value& self, const Value& url)
{
    // False here means nothing was queued and no onData will follow. A refused file is different:
    // it is queued all the same, and the script learns of it through onData.
    if (!self.isObject() || url.isUndefined())
        return false;
    const std::optional<QString> text = readText(vm, vm.toString(url));
    // Cleared at once, so a script that polls `loaded` does not take the result of an earlier load
    // for this one.
    self.object->set(QStringLiteral("loaded"), Value(false));
    Object* target = self.object;
    // The callback holds a bare pointer to the object, so the object is also handed to the queue:
    // the pointer must still be good when the answer comes.
    return vm.loads().add({target}, [target, text](Interpreter& vm) {
        if (text) {
            // Counted on the text encoded again, so "é" counts as two bytes and a removed byte
            // order mark as none. The file arrives whole, hence one number for both members; a
            // refused load leaves them untouched.
            const auto size = static_cast<double>(text->toUtf8().size());
            target->set(QStringLiteral("_bytesLoaded"), Value(size), DONT_ENUM);
            target->set(QStringLiteral("_bytesTotal"), Value(size), DONT_ENUM);
        }
        // Undefined is the sign of failure. An empty file gives an empty string and counts as a
        // success.
        callMethod(vm, Value(target), QStringLiteral("onData"), {text ? Value(*text) : Value()});
    });
}

void installRefusedSending(Interpreter& vm, Object* proto)
{
    for (const char* name : {"send", "sendAndLoad"})
        method(vm, proto, name, [](Interpreter&, const Value&, Args&) { return Value(false); });
    // Accepted and ignored, as there is no request to put a header on.
    method(vm, proto, "addRequestHeader", [](Interpreter&, const Value&, Args&) { return Value(); });
}

// The getters read the hidden members that startLoad's callback sets, so they change when the
// answer arrives, not when load is called.
void installByteCounts(Interpreter& vm, Object* proto)
{
    method(vm, proto, "getBytesLoaded", [](Interpreter& vm, const Value& self, Args&) {
        return vm.getMember(self, QStringLiteral("_bytesLoaded"));
    });
    method(vm, proto, "getBytesTotal", [](Interpreter& vm, const Value& self, Args&) {
        return vm.getMember(self, QStringLiteral("_bytesTotal"));
    });
}

void installLoadVars(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto);
    vm.global()->set(QStringLiteral("LoadVars"), Value(constructor), DONT_ENUM);
    proto->set(QStringLiteral("contentType"), Value(QStringLiteral("application/x-www-form-urlencoded")), DONT_ENUM);
    method(vm, proto, "load", [](Interpreter& vm, const Value& self, Args& args) { return Value(startLoad(vm, self, arg(args, 0))); });
    // The default onData turns the text into members and then calls onLoad. A script that sets its
    // own onData gets the raw text instead, and then neither decoding nor onLoad happens by
    // itself.
    method(vm, proto, "onData", [](Interpreter& vm, const Value& self, Args& args) {
        const Value source = arg(args, 0);
        if (source.isUndefined()) {
            callMethod(vm, self, QStringLiteral("onLoad"), {Value(false)});
            return Value();
        }
        decodeInto(vm, self, vm.toString(source));
        // Set after decoding, so a variable named "loaded" in the file cannot decide it, and
        // before onLoad, so the handler finds both the variables and the flag in place.
        vm.setMember(self, QStringLiteral("loaded"), Value(true));
        callMethod(vm, self, QStringLiteral("onLoad"), {Value(true)});
        return Value();
    });
    method(vm, proto, "decode", [](Interpreter& vm, const Value& self, Args& args) {
        decodeInto(vm, self, vm.toString(arg(args, 0)));
        return Value();
    });
    method(vm, proto, "toString", [](Interpreter& vm, const Value& self, Args&) {
        QStringList pairs;
        if (self.isObject())
            self.object->forEach([&](const QString& name, Property& property) {
                // Hidden members, getters and functions are no variables and stay out. With a = 1
                // and b = "two words", the result is "a=1&b=two%20words" in the order forEach
                // visits them.
                if (!(property.flags & DONT_ENUM) && !property.getter
                    && !(property.value.isObject() && property.value.object->isFunction()))
                    pairs << escaped(name) + QLatin1Char('=') + escaped(vm.toString(property.value));
            });
        return Value(pairs.join(QLatin1Char('&')));
    });
    installRefusedSending(vm, proto);
    installByteCounts(vm, proto);
}

void installXmlLoading(Interpreter& vm)
{
    // The XML class must be on the global object before this runs; without its prototype nothing
    // is installed and XML objects get no load.
    const Value xmlClass = vm.getMember(Value(vm.global()), QStringLiteral("XML"));
    const Value proto = vm.getMember(xmlClass, QStringLiteral("prototype"));
    if (!proto.isObject())
        return;
    method(vm, proto.object, "load", [](Interpreter& vm, const Value& self, Args& args) { return Value(startLoad(vm, self, arg(args, 0))); });
    method(vm, proto.object, "onData", [](Interpreter& vm, const Value& self, Args& args) {
        const Value source = arg(args, 0);
        if (source.isUndefined()) {
            vm.setMember(self, QStringLiteral("loaded"), Value(false));
            callMethod(vm, self, QStringLiteral("onLoad"), {Value(false)});
            return Value();
        }
        // Parsing goes before `loaded` and onLoad, so the handler can walk the finished tree. It
        // is called by name, so a script's own parseXML is respected.
        callMethod(vm, self, QStringLiteral("parseXML"), {Value(vm.toString(source))});
        vm.setMember(self, QStringLiteral("loaded"), Value(true));
        callMethod(vm, self, QStringLiteral("onLoad"), {Value(true)});
        return Value();
    });
    installRefusedSending(vm, proto.object);
    installByteCounts(vm, proto.object);
}

// clipEvent(data) handlers and onData, as a clip hears that its variables arrived.
void announceData(Interpreter& vm, DisplayObject& clip)
{
    // The clip's own data event code runs before its onData method. clipActions may be null for a
    // clip without such handlers.
    if (clip.clipActions)
        for (const ClipAction& action : *clip.clipActions)
            if (action.events & CLIP_DATA)
                vm.runActions(clip, action.code);
    vm.callEventMethod(clip, QStringLiteral("onData"));
}

}  // namespace

void loadVariablesInto(Interpreter& vm, DisplayObject& clip, const QString& url)
{
    const std::optional<QString> text = readText(vm, url);
    // Unlike startLoad, a refused file queues nothing: the clip hears no data event, and only the
    // warning tells of it.
    if (!text)
        return;
    // The callback keeps the script object, not the clip, because the clip can be gone by the next
    // frame; `display` then tells whether there is still one to announce to.
    Object* script = vm.objectOf(clip);
    vm.loads().add({script}, [script, text](Interpreter& vm) {
        if (!script->display)
            return;  // the clip left the stage meanwhile
        decodeInto(vm, Value(script), *text);
        announceData(vm, *script->display);
    });
}

// Needs the MovieClip prototype that installMovieClip creates, and the XML class, so it has to run
// after both are set up.
void installLoading(Interpreter& vm)
{
    installLoadVars(vm);
    installXmlLoading(vm);
    method(vm, vm.prototypes().movieClip, "loadVariables", [](Interpreter& vm, const Value& self, Args& args) {
        if (DisplayObject* clip = vm.displayOf(self))
            loadVariablesInto(vm, *clip, vm.toString(arg(args, 0)));
        return Value();
    });
    method(vm, vm.prototypes().movieClip, "getURL", [](Interpreter& vm, const Value& self, Args& args) {
        // A missing target becomes an empty string here, since converting undefined itself could
        // give the word "undefined" as a target.
        const QString target = arg(args, 1).isUndefined() ? QString() : vm.toString(arg(args, 1));
        requestUrl(vm, vm.toString(arg(args, 0)), target, 0, vm.displayOf(self));
        return Value();
    });
}

}  // namespace flash::avm1
