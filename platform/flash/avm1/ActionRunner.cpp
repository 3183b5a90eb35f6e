/*
 * Runs the bytecode of one script activation on a stack machine. run() hands a byte range to
 * runRange, which reads one action at a time and passes it to step(); the Flow that comes back
 * says whether to go on, return, or leave the range for another position. Try and With blocks are
 * nested calls of runRange, so a jump or return travels outward through them. The helpers for
 * variables, frames and operators share the activation's stack, registers, scope chain and target
 * clip. For a function, prepareCall places the arguments before the body runs.
 */
#include "platform/flash/avm1/ActionRunner.h"

#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/avm1/MovieLoads.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/swf/SwfBitReader.h"

#include <QDebug>

#include <cmath>
#include <optional>

namespace flash::avm1 {

namespace {

constexpr unsigned kStepsBetweenClockChecks = 4096;
// A timeline holds at most 65535 frames; numbers far beyond that name no
// frame, and leaving them out keeps the frame arithmetic within an int.
constexpr double kFarBeyondAnyFrame = 1e9;

QString readString(SwfBitReader& reader, int version)
{
    const auto bytes = reader.cstring();
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<qsizetype>(bytes.size());
    // The same bytes can give different names: C3 A9 is one character in version 6 and two in
    // version 5.
    return version >= 6 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

}  // namespace

// Registers the activation with the interpreter while this object lives. The destructor removes
// the last entry without looking at it, so runners have to be destroyed in the reverse order of
// their creation.
ActionRunner::ActionRunner(Interpreter& vm, Activation& activation) : m_vm(vm), m_a(activation)
{
    m_vm.m_activations.push_back(&m_a);
}

ActionRunner::~ActionRunner()
{
    m_vm.m_activations.pop_back();
}

void ActionRunner::prepareCall(const ScriptFunction& f, Object* arguments, const std::vector<Value>& args)
{
    if (!f.isFunction2) {
        m_a.locals->set(QStringLiteral("this"), m_a.thisValue);
        m_a.locals->set(QStringLiteral("arguments"), Value(arguments));
        for (size_t i = 0; i < f.params.size(); ++i)
            m_a.locals->set(f.params[i], i < args.size() ? args[i] : Value());
        return;
    }
    m_a.registers.assign(std::max<size_t>(f.registerCount, 1), Value());
    // Preloaded values fill registers from 1 upwards in the fixed order this, arguments, super,
    // _root, _parent, _global, and the bytecode relies on that order. With flags 0x41, this goes
    // to register 1 and _root to register 2.
    size_t next = 1;
    auto preload = [&](const Value& value) {
        if (next < m_a.registers.size())
            m_a.registers[next++] = value;
    };
    enum : uint16_t {
        PRELOAD_THIS = 0x01, SUPPRESS_THIS = 0x02, PRELOAD_ARGUMENTS = 0x04, SUPPRESS_ARGUMENTS = 0x08,
        PRELOAD_SUPER = 0x10, SUPPRESS_SUPER = 0x20, PRELOAD_ROOT = 0x40, PRELOAD_PARENT = 0x80, PRELOAD_GLOBAL = 0x100,
    };
    Value super;
    if (m_a.thisValue.isObject() && m_a.thisValue.object->proto) {
        Object* proto = m_a.thisValue.object->proto;
        super = m_vm.getMember(Value(proto->proto), QStringLiteral("constructor"));
    }
    if (f.flags & PRELOAD_THIS)
        preload(m_a.thisValue);
    else if (!(f.flags & SUPPRESS_THIS))
        m_a.locals->set(QStringLiteral("this"), m_a.thisValue);
    if (f.flags & PRELOAD_ARGUMENTS)
        preload(Value(arguments));
    else if (!(f.flags & SUPPRESS_ARGUMENTS))
        m_a.locals->set(QStringLiteral("arguments"), Value(arguments));
    if (f.flags & PRELOAD_SUPER)
        preload(super);
    else if (!(f.flags & SUPPRESS_SUPER))
        m_a.locals->set(QStringLiteral("super"), super);
    if (f.flags & PRELOAD_ROOT)
        preload(Value(m_vm.objectOf(m_vm.movie().root())));
    if (f.flags & PRELOAD_PARENT) {
        DisplayObject* clip = targetClip();
        // A clip without a parent still uses up its register, as undefined, so that _global after
        // it keeps its number.
        preload(clip && clip->parent ? Value(m_vm.objectOf(*clip->parent)) : Value());
    }
    if (f.flags & PRELOAD_GLOBAL)
        preload(Value(m_vm.global()));
    // Parameters come after the preloads, so one that names the same register wins. Register 0
    // means a named local: with paramRegisters {2, 0} the first argument goes to register 2 and
    // the second into locals. Missing arguments become undefined.
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Value arg = i < args.size() ? args[i] : Value();
        const uint8_t reg = i < f.paramRegisters.size() ? f.paramRegisters[i] : 0;
        if (reg != 0 && reg < m_a.registers.size())
            m_a.registers[reg] = arg;
        else
            m_a.locals->set(f.params[i], arg);
    }
}

Value ActionRunner::run(size_t from, size_t to)
{
    size_t exitPc = 0;
    runRange(from, std::min(to, m_a.code->size()), exitPc);
    return m_returned;
}

void ActionRunner::checkTime()
{
    // Counts actions across nested Try and With ranges of this runner and reads the clock only
    // once in 4096, since reading it at each action would slow scripts down.
    if (++m_steps % kStepsBetweenClockChecks != 0)
        return;
    if (std::chrono::steady_clock::now() > m_vm.m_deadline)
        throw Abort{QStringLiteral("a script ran longer than %1 s and was stopped; the movie goes on")
                        .arg(m_vm.m_timeLimit.count() / 1000.0)};
}

// Runs actions while pc stays within [from, to). Next means the range was finished exactly at its
// end, Return that the whole body is done, and Leave that a jump went elsewhere, with the position
// in exitPc for the caller to follow.
ActionRunner::Flow ActionRunner::runRange(size_t from, size_t to, size_t& exitPc)
{
    const std::vector<uint8_t>& code = *m_a.code;
    to = std::min(to, code.size());  // a Try block's sizes may reach past the code
    size_t pc = from;
    while (pc >= from && pc < to) {
        checkTime();
        const uint8_t action = code[pc++];
        std::span<const uint8_t> data;
        if (action >= 0x80) {
            if (pc + 2 > code.size())
                return Flow::Return;
            // The length is little-endian: bytes 05 01 give 0x0105, or 261. pc is moved past the
            // data before step() runs, so a jump counts from the next action.
            const size_t length = code[pc] | (code[pc + 1] << 8);
            pc += 2;
            if (pc + length > code.size())
                return Flow::Return;
            data = std::span<const uint8_t>(code).subspan(pc, length);
            pc += length;
        }
        if (action == 0x00)
            return Flow::Return;
        const Flow flow = step(action, data, pc, to);
        if (flow == Flow::Leave && pc >= from && pc < to)
            continue;  // a jump out of a Try or With that lands in this range
        if (flow == Flow::Leave) {
            exitPc = pc;
            return flow;
        }
        if (flow != Flow::Next)
            return flow;
    }
    exitPc = pc;
    // In a range 10 to 20, a pc of 20 is a normal end, while a pc of 25 or 5 is a jump the
    // enclosing range has to take up.
    return pc == to ? Flow::Next : Flow::Leave;
}

// ---- the stack

Value ActionRunner::pop()
{
    // Popping an empty stack gives undefined, so a script that pops too much goes on.
    if (m_a.stack.empty())
        return {};
    Value value = std::move(m_a.stack.back());
    m_a.stack.pop_back();
    return value;
}

std::vector<Value> ActionRunner::popArgs()
{
    // The count lies on top and the first argument just below it: b, a, 2 gives {a, b}. A NaN,
    // infinite or negative count gives no arguments, and a count of 1000 with three values left
    // takes those three.
    const double count = m_vm.toNumber(pop());
    std::vector<Value> args;
    const size_t n = std::isfinite(count) && count > 0 ? std::min<size_t>(static_cast<size_t>(count), m_a.stack.size()) : 0;
    args.reserve(n);
    for (size_t i = 0; i < n; ++i)
        args.push_back(pop());
    return args;
}

// ---- variables

DisplayObject* ActionRunner::targetClip()
{
    return m_a.target ? m_vm.displayOf(Value(m_a.target)) : nullptr;
}

// Splits a name into the object that holds it and the last member. "/menu/item:count" gives the
// clip at /menu/item and "count"; "a.b.c" looks up "a.b" through getVariable, which splits again.
// A slash path without a colon names a clip and is left to the caller. A clip that is not found
// still returns true with an undefined holder, so the name is not then searched for in the scopes.
bool ActionRunner::splitPath(const QString& name, Value& object, QString& member)
{
    qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 && name.contains(QLatin1Char('/')))
        return false;
    if (colon < 0)
        colon = name.lastIndexOf(QLatin1Char('.'));
    if (colon <= 0)
        return false;
    const QString path = name.left(colon);
    member = name.mid(colon + 1);
    if (name[colon] == QLatin1Char('.')) {
        object = getVariable(path);
        return true;
    }
    DisplayObject* clip = resolvePath(m_vm, path, targetClip());
    object = clip ? Value(m_vm.objectOf(*clip)) : Value();
    return true;
}

// Looks a name up in order: path, reserved word, scope chain from the innermost, locals, target
// clip, globals. The first match wins, so a scope cannot shadow words such as _root.
Value ActionRunner::getVariable(const QString& name)
{
    Value holder;
    QString member;
    if (splitPath(name, holder, member))
        return m_vm.getMember(holder, member);
    if (name.contains(QLatin1Char('/'))) {
        DisplayObject* clip = resolvePath(m_vm, name, targetClip());
        return clip ? Value(m_vm.objectOf(*clip)) : Value();
    }
    const bool caseSensitive = m_vm.version() >= 7;
    const auto is = [&](const char* word) {
        return name.compare(QLatin1String(word), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    };
    if (is("this"))
        return m_a.thisValue;
    if (is("_global"))
        return Value(m_vm.global());
    if (is("_root"))
        return Value(m_vm.objectOf(*rootOf(m_vm, targetClip())));
    if (levelNumber(name) >= 0) {
        DisplayObject* level = levelNamed(m_vm, name);
        return level ? Value(m_vm.objectOf(*level)) : Value();
    }
    if (is("_parent")) {
        DisplayObject* clip = targetClip();
        return clip && clip->parent ? Value(m_vm.objectOf(*clip->parent)) : Value();
    }
    for (auto scope = m_a.scope.rbegin(); scope != m_a.scope.rend(); ++scope) {
        Value found = m_vm.getMember(Value(*scope), name);
        // find() tells a variable that exists but holds undefined from one that is absent; without
        // it, a declared but unset inner variable would let an outer one of the same name show
        // through.
        if (!found.isUndefined() || (*scope)->find(name))
            return found;
    }
    if (m_a.locals)
        if (Property* local = m_a.locals->find(name))
            return local->value;
    if (m_a.target) {
        Value found = m_vm.getMember(Value(m_a.target), name);
        if (!found.isUndefined())
            return found;
    }
    return m_vm.getMember(Value(m_vm.global()), name);
}

void ActionRunner::setVariable(const QString& name, const Value& value)
{
    Value holder;
    QString member;
    if (splitPath(name, holder, member)) {
        m_vm.setMember(holder, member, value);
        return;
    }
    for (auto scope = m_a.scope.rbegin(); scope != m_a.scope.rend(); ++scope) {
        // Writes go to the innermost scope that already has the name. A locals object counts a
        // variable that is declared but undefined, while for other objects an undefined member
        // passes the write outward. A name found nowhere is created on the target clip, not in the
        // function's locals.
        if ((*scope)->kind == Object::Kind::Locals ? (*scope)->find(name) != nullptr
                                                   : !m_vm.getMember(Value(*scope), name).isUndefined()) {
            m_vm.setMember(Value(*scope), name, value);
            return;
        }
    }
    if (m_a.locals && m_a.locals->find(name)) {
        m_a.locals->set(name, value);
        return;
    }
    if (m_a.target)
        m_vm.setMember(Value(m_a.target), name, value);
}

void ActionRunner::defineLocal(const QString& name, const Value& value)
{
    if (m_a.locals)
        m_a.locals->set(name, value);
    else if (m_a.target)
        m_vm.setMember(Value(m_a.target), name, value);
}

// Stops at the first removal, so one call deletes at most one variable and an outer one of the
// same name then becomes visible.
bool ActionRunner::deleteVariable(const QString& name)
{
    for (auto scope = m_a.scope.rbegin(); scope != m_a.scope.rend(); ++scope)
        if ((*scope)->remove(name))
            return true;
    if (m_a.locals && m_a.locals->remove(name))
        return true;
    if (m_a.target && m_a.target->remove(name))
        return true;
    return m_vm.global()->remove(name);
}

// ---- frames

void ActionRunner::gotoFrame(DisplayObject* clip, int frame, bool play)
{
    if (!clip || !clip->isClip())
        return;
    m_vm.movie().gotoFrame(*clip, frame);
    // Set after the jump, so that the caller's choice stands whatever the jump did to the flag.
    clip->playing = play;
}

void ActionRunner::gotoLabelOrFrame(const Value& frame, bool play, int bias)
{
    DisplayObject* clip = targetClip();
    if (frame.isString()) {
        QString text = frame.string;
        // "path:frame" names the clip too.
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            clip = resolvePath(m_vm, text.left(colon), clip);
            text = text.mid(colon + 1);
        }
        if (!clip || !clip->timeline)
            return;
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        if (isNumber && std::abs(double(number)) >= kFarBeyondAnyFrame)
            return;
        // Scripts count frames from 1 and the movie from 0: "/menu:5" sends the clip /menu to
        // frame 4, plus the bias. An unknown label comes back negative and is ignored.
        const int target = isNumber ? number - 1 : clip->timeline->frameOfLabel(text);
        if (target >= 0)
            gotoFrame(clip, target + bias, play);
        return;
    }
    const double number = m_vm.toNumber(frame);
    // NaN fails this comparison as well, so only numbers that fit reach the cast to int. 2.7 is
    // cut to 2 and goes to frame 1.
    if (std::abs(number) < kFarBeyondAnyFrame)
        gotoFrame(clip, static_cast<int>(number) - 1 + bias, play);
}

// ---- functions

Object* ActionRunner::defineFunction(std::span<const uint8_t> data, size_t bodyStart, bool version2, size_t& bodyLength)
{
    SwfBitReader reader(data);
    auto f = std::make_unique<ScriptFunction>();
    f->swfVersion = m_vm.version();
    f->name = readString(reader, m_vm.version());
    const uint16_t paramCount = reader.u16();
    if (version2) {
        f->isFunction2 = true;
        f->registerCount = reader.u8();
        f->flags = reader.u16();
    }
    for (uint16_t i = 0; i < paramCount && !reader.overrun(); ++i) {
        if (version2)
            f->paramRegisters.push_back(reader.u8());
        f->params.push_back(readString(reader, m_vm.version()));
    }
    bodyLength = reader.u16();
    f->code = m_a.block;
    f->start = bodyStart;
    f->length = std::min(bodyLength, m_a.code->size() - std::min(bodyStart, m_a.code->size()));
    // The closure: the scope chain at the definition plus the current locals as the innermost
    // scope, so the body sees the variables of the function around it.
    f->scope = m_a.scope;
    if (m_a.locals)
        f->scope.push_back(m_a.locals);
    f->constants = m_a.constants;
    f->targetClip = m_a.target;
    Object* prototype = m_vm.newObject();
    Object* function = m_vm.newFunction(nullptr, prototype);
    function->native = nullptr;
    function->script = std::move(f);
    return function;
}

ActionRunner::Flow ActionRunner::runTry(std::span<const uint8_t> data, size_t& pc)
{
    SwfBitReader reader(data);
    const uint8_t flags = reader.u8();
    const size_t trySize = reader.u16(), catchSize = reader.u16(), finallySize = reader.u16();
    const bool catchInRegister = flags & 0x04, hasFinally = flags & 0x02, hasCatch = flags & 0x01;
    QString catchName;
    uint8_t catchRegister = 0;
    if (catchInRegister)
        catchRegister = reader.u8();
    else
        catchName = readString(reader, m_vm.version());
    // The three sections follow each other: with pc 100 and sizes 20, 10 and 5, try is 100 to 120,
    // catch 120 to 130, finally 130 to 135.
    const size_t tryStart = pc, catchStart = tryStart + trySize, finallyStart = catchStart + catchSize;
    const size_t end = finallyStart + finallySize;

    Flow flow = Flow::Next;
    size_t exitPc = catchStart;
    std::optional<Interpreter::Thrown> pending;
    const size_t stackDepth = m_a.stack.size();
    try {
        flow = runRange(tryStart, catchStart, exitPc);
    } catch (const Interpreter::Thrown& thrown) {
        // Drops the operands the broken-off try body left behind; min() covers a body that had
        // already popped below the starting depth.
        m_a.stack.resize(std::min(stackDepth, m_a.stack.size()));
        if (!hasCatch) {
            pending = thrown;
        } else {
            if (catchInRegister && catchRegister < m_a.registers.size())
                m_a.registers[catchRegister] = thrown.value;
            else
                defineLocal(catchName, thrown.value);
            try {
                exitPc = finallyStart;
                flow = runRange(catchStart, finallyStart, exitPc);
            } catch (const Interpreter::Thrown& again) {
                pending = again;
            }
        }
    }
    if (hasFinally) {
        const Value returned = m_returned;
        size_t finallyExit = end;
        const Flow finallyFlow = runRange(finallyStart, end, finallyExit);
        // A return or jump inside finally replaces the earlier outcome, a pending exception
        // included, because this leaves before the rethrow below.
        if (finallyFlow != Flow::Next) {
            pc = finallyExit;
            return finallyFlow;
        }
        if (flow == Flow::Return)
            m_returned = returned;
    }
    if (pending)
        throw *pending;
    // A jump that lands inside the block counts as its normal end. With the sections above, a try
    // body that jumps over the catch to 130 has had its finally run already, so execution goes on
    // at 135; a jump to 200 is passed outward.
    if (flow == Flow::Leave && (exitPc < tryStart || exitPc >= end)) {
        pc = exitPc;
        return Flow::Leave;
    }
    pc = end;
    return flow == Flow::Return ? Flow::Return : Flow::Next;
}

ActionRunner::Flow ActionRunner::runWith(Object* object, size_t from, size_t size, size_t& pc)
{
    const size_t to = std::min(from + size, m_a.code->size());
    if (object)
        m_a.scope.push_back(object);
    size_t exitPc = to;
    Flow flow;
    try {
        // The scope is popped on each way out, exceptions included, so that an outer Try goes on
        // with the chain it had. A null object runs the body without a scope of its own.
        flow = runRange(from, to, exitPc);
    } catch (...) {
        if (object)
            m_a.scope.pop_back();
        throw;
    }
    if (object)
        m_a.scope.pop_back();
    pc = flow == Flow::Leave ? exitPc : to;
    return flow == Flow::Leave ? Flow::Leave : flow;
}

void ActionRunner::enumerate(const Value& value)
{
    // The null goes in first and so comes out last: the script's loop pops names until it meets
    // it. A value that is no object yields only this marker.
    push(Value::null());
    if (!value.isObject())
        return;
    Object* object = value.object;
    std::vector<Object*> chain;
    // The limit ends the walk when a script has made a prototype chain that loops.
    for (Object* o = object; o && chain.size() < 256; o = o->proto)
        chain.push_back(o);
    std::vector<QString> names;
    // Prototype properties first, so that the loop, popping, meets the object's own first.
    for (auto o = chain.rbegin(); o != chain.rend(); ++o)
        (*o)->forEach([&](const QString& name, Property& property) {
            if (!(property.flags & DONT_ENUM))
                names.push_back(name);
        });
    // Elements are pushed in ascending order and popped in reverse: an array of three gives 2, 1,
    // 0.
    if (object->kind == Object::Kind::Array)
        for (size_t i = 0; i < object->elements.size(); ++i)
            names.push_back(QString::number(i));
    if (DisplayObject* clip = m_vm.displayOf(value))
        for (const auto& child : clip->children)
            if (!child->name.isEmpty())
                names.push_back(child->name);
    for (const QString& name : names)
        push(Value(name));
}

// ---- operators

Value ActionRunner::add2(const Value& a, const Value& b)
{
    // One string side is enough to join as text: 1 + "2" gives "12", while 1 + 2 gives 3.
    const Value pa = m_vm.toPrimitive(a), pb = m_vm.toPrimitive(b);
    if (pa.isString() || pb.isString()) {
        QString text = m_vm.toString(pa) + m_vm.toString(pb);
        if (text.size() > Interpreter::kMaxStringLength)
            throw Abort{QStringLiteral("a script made a string longer than the player allows; the script was stopped")};
        return Value(text);
    }
    return Value(m_vm.toNumber(pa) + m_vm.toNumber(pb));
}

// Loose equality: null and undefined equal each other and nothing else, and an object is reduced
// to a primitive before it is compared with one. Other mixed types compare as numbers, so "5"
// equals 5.
bool ActionRunner::equals2(const Value& a, const Value& b)
{
    if (a.type == b.type || (a.isNullish() && b.isNullish()))
        return strictEquals(a, b) || (a.isNullish() && b.isNullish());
    if (a.isNullish() || b.isNullish())
        return false;
    if (a.isObject() && b.isObject())
        return a.object == b.object;
    if (a.isObject())
        return equals2(m_vm.toPrimitive(a), b);
    if (b.isObject())
        return equals2(a, m_vm.toPrimitive(b));
    return m_vm.toNumber(a) == m_vm.toNumber(b);
}

bool ActionRunner::strictEquals(const Value& a, const Value& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        return true;
    case Value::Type::Boolean:
        return a.boolean == b.boolean;
    case Value::Type::Number:
        // NaN is not equal to itself here, as in the script language.
        return a.number == b.number;
    case Value::Type::String:
        return a.string == b.string;
    case Value::Type::Object:
        return a.object == b.object;
    }
    return false;
}

// undefined when either side is NaN, as the comparison of the format.
Value ActionRunner::less2(const Value& a, const Value& b)
{
    constexpr auto kNumber = Interpreter::PrimitiveHint::Number;
    const Value pa = m_vm.toPrimitive(a, kNumber), pb = m_vm.toPrimitive(b, kNumber);
    // Only two strings compare as text: "10" is less than "9", but 10 is not less than "9", which
    // is compared as a number.
    if (pa.isString() && pb.isString())
        return Value(pa.string < pb.string);
    const double x = m_vm.toNumber(pa), y = m_vm.toNumber(pb);
    if (std::isnan(x) || std::isnan(y))
        return {};
    return Value(x < y);
}

}  // namespace flash::avm1
