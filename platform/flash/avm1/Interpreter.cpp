/*
 * Runs the scripts of one movie: it converts values, reads and writes members, calls and
 * constructs functions, and ties script objects to what is on the stage. The movie enters through
 * methods such as runActions, callEventMethod and timePassed, which pass their work through
 * runTopLevel; that is where the time limit is started and uncaught errors end. Below it, call
 * hands script functions to callScript, and each set of actions runs in an ActionRunner with its
 * own Activation. Conversions and member access can call script methods themselves, so even a
 * plain read may re-enter call. The version in m_version changes with the code being run and
 * decides several conversion rules, so code must run inside the matching VersionScope. When an
 * update's scripts are done, settled must be called to reset the time limit and give the heap its
 * chance to collect.
 */
#include "platform/flash/avm1/Interpreter.h"

#include "platform/flash/avm1/Activation.h"
#include "platform/flash/avm1/ActionRunner.h"
#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/avm1/MovieLoads.h"
#include "platform/flash/avm1/PendingLoads.h"
#include "platform/flash/avm1/SharedObjects.h"
#include "platform/flash/avm1/Timers.h"
#include "platform/flash/avm1/InputObjects.h"
#include "platform/flash/player/RunningMovie.h"

#include <QDebug>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace flash::avm1 {

Interpreter::Interpreter(RunningMovie& movie)
    : m_movie(movie), m_version(movie.swfVersion()), m_heap(movie.swfVersion() >= 7),
      m_timers(std::make_unique<Timers>()), m_loads(std::make_unique<PendingLoads>()),
      m_sharedObjects(std::make_unique<SharedObjects>())
{
    // Each line is flushed at once, so it appears while the movie runs and not when a buffer
    // fills.
    m_trace = [](const QString& line) {
        QTextStream out(stdout);
        out << line << '\n';
        out.flush();
    };
    // The order matters: the function prototype and the global object take m_protos.object as
    // their parent, and newObject and newFunction read these fields when called. An object made
    // before its prototype is set would keep a null parent.
    m_protos.object = m_heap.make(Object::Kind::Plain, nullptr);
    m_protos.function = m_heap.make(Object::Kind::Plain, m_protos.object);
    m_global = m_heap.make(Object::Kind::Plain, m_protos.object);
    installGlobals(*this);
    installMovieClip(*this);
    installTextFormat(*this);
    installTextField(*this);
    installTimers(*this);
    installDate(*this);
    installDrawing(*this);
    installColor(*this);
    installStage(*this);
    installXml(*this);
    installSound(*this);
    installLoading(*this);
    installMovieLoading(*this);
    installMovieClipLoader(*this);
    installSharedObject(*this);
    installInertObjects(*this);
    installInputObjects(*this);
    installClipDragging(*this);
    installFlashPackages(*this);
    installClassRegistry(*this);
}

// Shared objects are written when the movie goes, as the Flash Player wrote them.
Interpreter::~Interpreter()
{
    // The flush is handed the interpreter itself, so it belongs in the destructor's body, where
    // the heap and the other members still exist.
    m_sharedObjects->flushAll(*this);
}

void Interpreter::trace(const QString& line)
{
    // An empty sink given to setTraceSink silences trace; calling an empty std::function would
    // throw.
    if (m_trace)
        m_trace(line);
}

// ---- the movie's entry points

Interpreter::VersionScope::VersionScope(Interpreter& vm, int version) : m_vm(vm), m_before(vm.m_version)
{
    // m_before is taken in the initializer list, before this changes the version. Nested scopes
    // therefore unwind in reverse order, also when an exception passes through: version 8 code
    // calling a version 6 function is back at 8 when the call ends.
    vm.useVersion(version);
}

Interpreter::VersionScope::~VersionScope()
{
    m_vm.useVersion(m_before);
}

void Interpreter::useVersion(int version)
{
    // The two settings must change together: from version 7 on, names differing only in case are
    // different members, and the heap does that comparison for every lookup.
    m_version = version;
    m_heap.compareNamesWithCase(version >= 7);
}

int Interpreter::versionOf(DisplayObject& target)
{
    return m_movie.dictionaryOf(target).movie()->header.version;
}

void Interpreter::runTopLevel(const std::function<void()>& body)
{
    // Entry points can be reached from inside a running script. Only the outermost one checks the
    // time limit and swallows errors; a nested one throws them on, so that a script's own catch
    // can see a Thrown and an Abort unwinds the whole stack.
    const bool outermost = m_activations.empty() && m_callDepth == 0;
    if (outermost && !startUpdate())
        return;
    try {
        body();
    } catch (const ActionRunner::Abort& abort) {
        if (!outermost)
            throw;
        qWarning().noquote() << abort.reason;
        // An abort ends the whole update: startUpdate refuses further outermost scripts until
        // settled clears the flag. An uncaught Thrown, handled below, ends just the body that
        // threw it.
        m_updateStopped = true;
        m_callDepth = 0;
    } catch (const Thrown& thrown) {
        if (!outermost)
            throw;
        m_callDepth = 0;
        qWarning().noquote() << QStringLiteral("a script threw %1 and nothing caught it").arg(toString(thrown.value));
    }
}

void Interpreter::runActions(DisplayObject& target, const ActionBlock& code)
{
    Object* clip = objectOf(target);
    const VersionScope version(*this, versionOf(target));
    runTopLevel([&] {
        const NestedCall nested(*this);  // a frame's actions may call frames' actions
        Activation activation;
        activation.block = code;
        activation.code = code.get();
        activation.target = clip;
        activation.originalTarget = clip;
        activation.thisValue = Value(clip);
        ActionRunner(*this, activation).run(0, code->size());
    });
}

void Interpreter::callEventMethod(DisplayObject& target, const QString& name)
{
    Object* object = objectOf(target);
    const VersionScope version(*this, versionOf(target));  // its handler's name, as its movie spells it
    runTopLevel([&] {
        // The lookup is inside runTopLevel because the member may have a getter, which is script
        // code and can throw or run long. A missing handler, or one that is not a function, is
        // skipped silently.
        const Value method = getMember(Value(object), name);
        if (method.isObject() && method.object->isFunction())
            call(method, Value(object), {});
    });
}

void Interpreter::objectPlaced(DisplayObject& object)
{
    // Other objects, such as unnamed shapes, get a script object only if something later asks
    // objectOf for one.
    if (object.isClip() || !object.name.isEmpty() || object.textField)
        objectOf(object);
}

void Interpreter::objectRemoved(DisplayObject& object)
{
    // Both directions of the link are cut. Scripts may still hold the script object, whose
    // clipPath stays behind so that displayOf can try to attach it again.
    if (auto* script = static_cast<Object*>(object.scriptObject)) {
        script->display = nullptr;
        object.scriptObject = nullptr;
    }
}

// The clip keeps its script object, so references to it hold, but not what scripts gave it.
void Interpreter::contentReplaced(DisplayObject& clip)
{
    auto* script = static_cast<Object*>(clip.scriptObject);
    if (!script)
        return;
    // The names are collected first because removing a property inside forEach would change the
    // table while it is being walked.
    QStringList names;
    script->forEach([&names](const QString& name, Property&) { names << name; });
    for (const QString& name : names)
        script->remove(name);
    // A script may have given the clip another prototype, through __proto__ for example, so the
    // built-in one is put back.
    script->proto = clip.type == DisplayObject::Type::Button ? m_protos.button : m_protos.movieClip;
}

// The time limit holds for all the scripts one update of the movie runs
// together: a frame whose scripts queue each other again and again is
// stopped as one endless script is.
bool Interpreter::startUpdate()
{
    const auto now = std::chrono::steady_clock::now();
    // The first outermost script of an update sets the deadline and later ones share it. With the
    // default limit of 15000 ms, a script due 14 s after the first still starts, while one due at
    // 16 s is refused, as are all after it until settled.
    if (!m_updateStarted) {
        m_updateStarted = true;
        m_deadline = now + m_timeLimit;
        return true;
    }
    if (m_updateStopped)
        return false;
    if (now <= m_deadline)
        return true;
    qWarning().noquote() << QStringLiteral("the scripts of one frame ran longer than %1 s; the rest were skipped; the movie goes on")
                                .arg(m_timeLimit.count() / 1000.0);
    m_updateStopped = true;
    return false;
}

void Interpreter::settled()
{
    // This runs before the flags are cleared, so getters or other script code it reaches count
    // against the same update's limit, and it is skipped if the update was stopped.
    if (m_activations.empty())
        runTopLevel([&] { showTextVariables(*this); });
    m_updateStarted = false;
    m_updateStopped = false;
    // collectGarbage does not add the objects of running activations to its roots, so it must wait
    // until none is running; otherwise locals still in use could be freed.
    if (m_activations.empty() && m_heap.wantsCollection())
        collectGarbage();
}

void Interpreter::callTopLevel(const Value& function, const Value& thisValue, std::vector<Value> args)
{
    runTopLevel([&] { call(function, thisValue, std::move(args)); });
}

void Interpreter::timePassed(double clockMs)
{
    // Each completion gets its own runTopLevel, so an uncaught throw in one does not keep the
    // others from running.
    m_loads->completeDue([this](const PendingLoads::Completion& done) { runTopLevel([&] { done(*this); }); });
    m_timers->runDue(*this, clockMs);
    announceSoundsComplete(*this);
}

void Interpreter::textEdited(DisplayObject& field)
{
    runTopLevel([&] { storeTypedText(*this, field); });
}

void Interpreter::focusChanged(DisplayObject* from, DisplayObject* to)
{
    runTopLevel([&] { announceFocus(*this, from, to); });
}

void Interpreter::collectGarbage()
{
    // Whatever cannot be reached from these roots is lost, so a new holder of Object pointers,
    // including a new field in Prototypes, has to be added here. A script object of a removed clip
    // is no longer found through the display tree and survives only if something else refers to
    // it.
    m_heap.collect([this](std::vector<Object*>& roots) {
        roots.push_back(m_global);
        for (Object* proto : {m_protos.object, m_protos.function, m_protos.array, m_protos.string, m_protos.number,
                              m_protos.boolean, m_protos.movieClip, m_protos.button, m_protos.error,
                              m_protos.textField, m_protos.textFormat, m_protos.date})
            roots.push_back(proto);
        m_timers->addRoots(roots);
        m_loads->addRoots(roots);
        m_sharedObjects->addRoots(roots);
        std::function<void(DisplayObject&)> addClip = [&](DisplayObject& object) {
            if (object.scriptObject)
                roots.push_back(static_cast<Object*>(object.scriptObject));
            for (const auto& child : object.children)
                addClip(*child);
        };
        addClip(m_movie.root());
    });
}

// ---- objects

Object* Interpreter::newObject()
{
    return m_heap.make(Object::Kind::Plain, m_protos.object);
}

Object* Interpreter::newArray(std::vector<Value> elements)
{
    Object* array = m_heap.make(Object::Kind::Array, m_protos.array);
    array->elements = std::move(elements);
    return array;
}

Object* Interpreter::newFunction(NativeFunction function, Object* prototypeObject)
{
    Object* object = m_heap.make(Object::Kind::Function, m_protos.function);
    object->native = std::move(function);
    // The function and its prototype object point at each other, as script classes expect;
    // DONT_ENUM keeps both links out of enumeration.
    if (prototypeObject) {
        object->set(QStringLiteral("prototype"), Value(prototypeObject), DONT_ENUM);
        prototypeObject->set(QStringLiteral("constructor"), Value(object), DONT_ENUM);
    }
    return object;
}

Object* Interpreter::objectOf(DisplayObject& object)
{
    if (object.scriptObject)
        return static_cast<Object*>(object.scriptObject);
    Object* proto = object.type == DisplayObject::Type::Button ? m_protos.button
                    : object.textField                          ? m_protos.textField
                                                                : m_protos.movieClip;
    Object* script = m_heap.make(Object::Kind::Clip, proto);
    script->display = &object;
    // The path is recorded while the object is on the stage, because it can't be worked out from
    // the script object once display is null.
    script->clipPath = targetOf(object);
    object.scriptObject = script;
    return script;
}

DisplayObject* Interpreter::displayOf(const Value& value)
{
    // Null means that the value is not a clip, or that its display object is gone and no
    // replacement was found. Callers must handle both.
    if (!value.isObject() || value.object->kind != Object::Kind::Clip)
        return nullptr;
    Object* object = value.object;
    if (!object->display && !object->clipPath.isEmpty()) {
        // A clip that left the stage and came back under the same name: the reference follows it.
        DisplayObject* again = resolveTarget(Value(object->clipPath), &m_movie.root());
        // A newcomer that already has a script object keeps it, so one display object never gets
        // two; the old reference then still yields null.
        if (again && again->scriptObject == nullptr) {
            again->scriptObject = object;
            object->display = again;
        }
    }
    return object->display;
}

DisplayObject* Interpreter::resolveTarget(const Value& target, DisplayObject* base)
{
    // A live clip is used directly and base is ignored. displayOf calls back into this method with
    // a string path, which is not an object, so the recursion ends there.
    if (DisplayObject* direct = displayOf(target))
        return direct;
    const QString path = toString(target);
    return resolvePath(*this, path, base);
}

// ---- conversions

QString Interpreter::toString(const Value& value)
{
    switch (value.type) {
    case Value::Type::Undefined:
        // Before version 7 undefined turns into empty text, so the same expression can give
        // different text in movies of different versions.
        return m_version >= 7 ? QStringLiteral("undefined") : QString();
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Boolean:
        return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Number:
        return numberToString(value.number);
    case Value::Type::String:
        return value.string;
    case Value::Type::Object: {
        // A clip's text is its present target path, and is empty once it has left the stage. Its
        // own toString method is not consulted.
        if (value.object->kind == Object::Kind::Clip) {
            DisplayObject* display = displayOf(value);
            return display ? targetOf(*display) : QString();
        }
        const Value method = getMember(value, QStringLiteral("toString"));
        if (method.isObject() && method.object->isFunction()) {
            const Value result = call(method, value, {});
            // An object returned from toString is not converted in turn, since that could go on
            // without end; the fixed texts below are used instead.
            if (!result.isObject())
                return toString(result);
        }
        return value.object->isFunction() ? QStringLiteral("[type Function]") : QStringLiteral("[object Object]");
    }
    }
    return {};
}

Value Interpreter::toPrimitive(const Value& value, PrimitiveHint hint)
{
    // The result is never an object: each path that does not return a primitive ends in toString.
    // Clips skip valueOf, and a Date does so under the Default hint, so adding text to a date
    // shows its text while comparing two dates uses their numbers.
    if (!value.isObject())
        return value;
    if (value.object->kind == Object::Kind::Clip)
        return Value(toString(value));
    if (hint == PrimitiveHint::Default && isDate(value.object))
        return Value(toString(value));
    const Value method = getMember(value, QStringLiteral("valueOf"));
    if (method.isObject() && method.object->isFunction()) {
        const Value result = call(method, value, {});
        if (!result.isObject())
            return result;
    }
    return Value(toString(value));
}

bool Interpreter::isDate(const Object* object) const
{
    // The hop limit ends the walk even if a script made the prototype chain circular through
    // __proto__.
    int hops = 0;
    for (const Object* p = object->proto; p && m_protos.date && hops < 256; p = p->proto, ++hops)
        if (p == m_protos.date)
            return true;
    return false;
}

double Interpreter::toNumber(const Value& value)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    switch (value.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        // The version matters for arithmetic: an unset variable counts as 0 in version 6 but makes
        // the whole result NaN in version 7.
        return m_version >= 7 ? nan : 0.0;
    case Value::Type::Boolean:
        return value.boolean ? 1.0 : 0.0;
    case Value::Type::Number:
        return value.number;
    case Value::Type::String:
        return stringToNumber(value.string, m_version);
    case Value::Type::Object: {
        if (value.object->kind == Object::Kind::Clip)
            return nan;
        const Value primitive = toPrimitive(value, PrimitiveHint::Number);
        return primitive.isObject() ? nan : toNumber(primitive);
    }
    }
    return nan;
}

bool Interpreter::toBoolean(const Value& value) const
{
    switch (value.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        return false;
    case Value::Type::Boolean:
        return value.boolean;
    case Value::Type::Number:
        return value.number != 0.0 && !std::isnan(value.number);
    case Value::Type::String: {
        // From version 7 any non-empty string is true, "0" included. Earlier versions convert the
        // string to a number first, and 0 and NaN are false.
        if (m_version >= 7)
            return !value.string.isEmpty();
        const double n = stringToNumber(value.string, m_version);
        return n != 0.0 && !std::isnan(n);
    }
    case Value::Type::Object:
        return true;
    }
    return false;
}

int32_t Interpreter::toInt32(const Value& value)
{
    const double n = toNumber(value);
    // NaN and the infinities have to leave here, since fmod would give NaN for them and casting
    // that to an integer is undefined.
    if (!std::isfinite(n))
        return 0;
    // The value wraps modulo 2 to the 32nd: 4294967297 becomes 1, and 3000000000 becomes
    // -1294967296. A negative remainder is first moved up by 4294967296, so -1 passes through
    // 4294967295 and comes out as -1 again.
    const double wrapped = std::fmod(std::trunc(n), 4294967296.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped)));
}

Object* Interpreter::toObject(const Value& value)
{
    switch (value.type) {
    case Value::Type::Object:
        return value.object;
    case Value::Type::String:
    case Value::Type::Number:
    case Value::Type::Boolean: {
        // Each conversion makes a new box, so members set on it do not reach the primitive or a
        // later box. Undefined and null have no object form and give a null pointer, which callers
        // must check.
        Object* proto = value.isString() ? m_protos.string : value.isNumber() ? m_protos.number : m_protos.boolean;
        Object* boxed = m_heap.make(Object::Kind::Boxed, proto);
        boxed->primitive = value;
        return boxed;
    }
    default:
        return nullptr;
    }
}

QString Interpreter::typeOf(const Value& value) const
{
    switch (value.type) {
    case Value::Type::Undefined:
        return QStringLiteral("undefined");
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Boolean:
        return QStringLiteral("boolean");
    case Value::Type::Number:
        return QStringLiteral("number");
    case Value::Type::String:
        return QStringLiteral("string");
    case Value::Type::Object:
        if (value.object->kind == Object::Kind::Clip)
            return value.object->display && value.object->display->type == DisplayObject::Type::Button
                       ? QStringLiteral("object")
                       : QStringLiteral("movieclip");
        return value.object->isFunction() ? QStringLiteral("function") : QStringLiteral("object");
    }
    return {};
}

// ---- members

bool Interpreter::lookupProperty(Object* object, const QString& name, Value& out)
{
    const Value receiver(object);  // a getter up the prototype chain reads the object asked
    // Scripts can make the chain circular by assigning __proto__, so the search gives up after 256
    // objects. When nothing is found, out is left as the caller set it.
    for (int hops = 0; object && hops < 256; ++hops, object = object->proto) {
        if (Property* property = object->find(name)) {
            out = property->getter ? call(Value(property->getter), receiver, {}) : property->value;
            return true;
        }
    }
    return false;
}

Value Interpreter::getMember(const Value& target, const QString& name)
{
    if (target.isString()) {
        if (name == QLatin1String("length"))
            return Value(static_cast<double>(target.string.size()));
        Value out;
        lookupProperty(m_protos.string, name, out);
        return out;
    }
    if (target.isNumber() || target.type == Value::Type::Boolean) {
        Value out;
        lookupProperty(target.isNumber() ? m_protos.number : m_protos.boolean, name, out);
        return out;
    }
    if (!target.isObject())
        return {};
    Object* object = target.object;
    if (object->kind == Object::Kind::Array) {
        if (name == QLatin1String("length"))
            return Value(static_cast<double>(object->elements.size()));
        // A name that reads as an unsigned integer is an element and nothing else: an index past
        // the end gives undefined without asking the prototype.
        bool isIndex = false;
        const uint index = name.toUInt(&isIndex);
        if (isIndex)
            return index < object->elements.size() ? object->elements[index] : Value();
    }
    if (object->kind == Object::Kind::Clip) {
        // For a clip on the stage the order is built-in underscore properties, its own members,
        // children by name, then the prototype chain. A variable thus hides a child of the same
        // name, and a child hides an inherited method.
        if (DisplayObject* display = displayOf(target)) {
            Value special;
            if (name.startsWith(QLatin1Char('_')) && getClipProperty(*this, *display, name, special))
                return special;
            if (Property* own = object->find(name))
                return own->getter ? call(Value(own->getter), target, {}) : own->value;
            if (DisplayObject* child = display->childNamed(name, m_version >= 7))
                return Value(objectOf(*child));
        }
    }
    Value out;
    if (name == QLatin1String("__proto__"))
        return Value(object->proto);
    lookupProperty(object, name, out);
    return out;
}

void Interpreter::setMember(const Value& target, const QString& name, const Value& value)
{
    if (!target.isObject())
        return;
    Object* object = target.object;
    if (object->kind == Object::Kind::Array) {
        if (name == QLatin1String("length")) {
            const double length = toNumber(value);
            // NaN fails both comparisons, so a length that is not a number changes nothing, as
            // does a negative or too large one. A fraction is cut off: 2.9 keeps two elements.
            if (length >= 0 && length <= kMaxArrayLength)
                object->elements.resize(static_cast<size_t>(length));
            return;
        }
        bool isIndex = false;
        const uint index = name.toUInt(&isIndex);
        if (isIndex) {
            // The check comes before the resize, so one assignment to a huge index cannot demand
            // the memory for it. The highest usable index is 16777215; writing past the end fills
            // the gap with default values.
            if (index >= kMaxArrayLength)
                return;
            if (index >= object->elements.size())
                object->elements.resize(index + 1);
            object->elements[index] = value;
            return;
        }
    }
    if (object->kind == Object::Kind::Clip && name.startsWith(QLatin1Char('_'))) {
        // If the clip is off the stage or setClipProperty declines the name, the value is stored
        // like an ordinary member.
        if (DisplayObject* display = displayOf(target); display && setClipProperty(*this, *display, name, value))
            return;
    }
    if (name == QLatin1String("__proto__")) {
        object->proto = value.isObject() ? value.object : nullptr;
        return;
    }
    Value stored = value;
    // The callback receives the name, the old value, the new value and its user data, and what it
    // returns is stored in place of the new value. Array elements, built-in clip properties and
    // __proto__ have returned above, so they do not trigger a watch.
    if (auto watch = object->watches.constFind(name); watch != object->watches.constEnd()) {
        Value old;
        lookupProperty(object, name, old);
        stored = call(Value(watch->callback), target, {Value(name), old, value, watch->userData});
    }
    // A setter on the object or up its prototype chain takes the value.
    for (Object* holder = object; holder; holder = holder->proto) {
        Property* property = holder->find(name);
        if (!property)
            continue;
        if (property->setter) {
            call(Value(property->setter), target, {stored});
            return;
        }
        if (property->getter)
            return;  // read-only property made with addProperty
        // The nearest property of that name decides: a plain value here hides a setter further up
        // the chain.
        break;
    }
    Property* own = object->find(name);
    // Writes to a read-only member are dropped silently. Only the object's own flag counts, so an
    // inherited read-only value can be hidden by a new own one.
    if (own && (own->flags & READ_ONLY))
        return;
    object->set(name, stored);
}

// ---- calls

Interpreter::NestedCall::NestedCall(Interpreter& vm) : m_depth(vm.m_callDepth)
{
    // The test comes before the increment because a constructor that throws gets no destructor
    // call, and a level counted first would never be given back. With 255 levels open one more is
    // allowed; with 256 open the next call throws.
    if (m_depth >= kMaxCallDepth)
        throw ActionRunner::Abort{QStringLiteral("256 levels of recursion were exceeded in one action list; the script was stopped")};
    ++m_depth;
}

Value Interpreter::call(const Value& function, const Value& thisValue, std::vector<Value> args)
{
    // Calling something that is not a function gives undefined and raises no error.
    if (!function.isObject() || !function.object->isFunction())
        return {};
    Object* f = function.object;
    // Native functions count as a level too, so recursion that passes through built-ins calling
    // back into scripts is also bounded.
    const NestedCall nested(*this);
    if (f->native)
        return f->native(*this, thisValue, args);
    if (f->script)
        return callScript(f, thisValue, args);
    return {};
}

Value Interpreter::callScript(Object* function, const Value& thisValue, std::vector<Value>& args)
{
    const ScriptFunction& script = *function->script;
    // The function runs by the version of the movie that defined it, whichever movie calls it.
    const VersionScope version(*this, script.swfVersion);
    Activation activation;
    activation.block = script.code;
    activation.code = script.code.get();
    activation.constants = script.constants;
    activation.scope = script.scope;
    activation.isFunction = true;
    // Without an object to act on, this becomes the clip the function belongs to.
    activation.thisValue = thisValue.isNullish() ? Value(script.targetClip) : thisValue;
    activation.target = script.targetClip;
    activation.originalTarget = script.targetClip;
    activation.locals = m_heap.make(Object::Kind::Locals, nullptr);
    // newArray takes its vector by value, so the arguments object has its own copy and args is
    // still whole for prepareCall below.
    Object* arguments = newArray(args);
    arguments->set(QStringLiteral("callee"), Value(function), DONT_ENUM);
    ActionRunner runner(*this, activation);
    runner.prepareCall(script, arguments, args);
    return runner.run(script.start, script.start + script.length);
}

Value Interpreter::construct(const Value& constructor, std::vector<Value> args)
{
    if (!constructor.isObject() || !constructor.object->isFunction())
        return {};
    const Value prototype = getMember(constructor, QStringLiteral("prototype"));
    Object* object = newObject();
    // A prototype property that is not an object falls back to the one of plain objects, so the
    // new object still has the basic methods.
    object->proto = prototype.isObject() ? prototype.object : m_protos.object;
    object->set(QStringLiteral("__constructor__"), constructor, DONT_ENUM);
    if (m_version < 7)
        object->set(QStringLiteral("constructor"), constructor, DONT_ENUM);
    const Value result = call(constructor, Value(object), std::move(args));
    // Native constructors of built-in classes return the object they made.
    if (constructor.object->native && result.isObject())
        return result;
    // What a script constructor returns is ignored; the result is the object it was given as this.
    return Value(object);
}

bool Interpreter::instanceOf(const Value& value, Object* constructor)
{
    if (!value.isObject() || !constructor)
        return false;
    // The test compares prototype objects, not recorded constructors. Assigning a new prototype to
    // a class therefore makes objects built earlier stop matching, unless the old one is still
    // found through the chain.
    const Value prototype = getMember(Value(constructor), QStringLiteral("prototype"));
    if (!prototype.isObject())
        return false;
    int hops = 0;
    for (Object* p = value.object->proto; p && hops < 256; p = p->proto, ++hops) {
        if (p == prototype.object)
            return true;
        // Interfaces named by ImplementsOp.
        if (Property* list = p->find(QStringLiteral("__interfaces__")); list && list->value.isObject())
            for (const Value& implemented : list->value.object->elements)
                if (implemented.isObject() && implemented.object == constructor)
                    return true;
    }
    return false;
}

}  // namespace flash::avm1
