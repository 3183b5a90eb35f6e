// The actions of SWF 3 to 7, one case each.

#include "platform/flash/avm1/ActionRunner.h"

#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/avm1/InputObjects.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/swf/SwfBitReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace flash::avm1 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Consumes one string from the record, so callers must read a record's strings in the order they
// are stored. From version 6 the bytes are UTF-8, before that Latin-1: the bytes C3 A9 give one
// character, é, in version 6 but two in version 5.
QString readText(SwfBitReader& reader, int version)
{
    const auto bytes = reader.cstring();
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<qsizetype>(bytes.size());
    return version >= 6 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

// Joins the two halves into one bit pattern and copies it into a double without any numeric
// conversion. The halves are 64 bits wide so that the shift by 32 is defined. High 0x3FF00000 with
// low 0 gives 1.0.
double wordsToDouble(uint64_t high, uint64_t low)
{
    const uint64_t bits = (high << 32) | low;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One generator serves all draws. It is seeded once, on first use, so later draws continue the
// same sequence instead of starting again.
std::mt19937& engine()
{
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

// Keeps the low five bits, because shifting a 32-bit value by 32 or more, or by a negative count,
// is undefined in C++. A count of 33 becomes 1 and -1 becomes 31.
int32_t shiftCount(int32_t n) { return n & 31; }

}  // namespace

// Executes one action. On entry pc already points past the action's record, and data holds that
// record's operands; other operands come off the stack, last pushed first. A case that breaks
// continues at pc, which jumps and cases with a code body move first. Return, With and Try hand
// back their own flow, while Throw and an oversized string leave by C++ exception. Cases that give
// up early, for example on a missing clip, still pop what they were given so that the following
// actions find the stack as they expect.
ActionRunner::Flow ActionRunner::step(uint8_t action, std::span<const uint8_t> data, size_t& pc, size_t to)
{
    const int version = m_vm.version();
    // SWF 4 answers comparisons with 1 and 0, later versions with booleans.
    auto truth = [version](bool b) { return version >= 5 ? Value(b) : Value(b ? 1 : 0); };
    auto number = [this](const Value& v) { return m_vm.toNumber(v); };
    auto text = [this](const Value& v) { return m_vm.toString(v); };
    // Offsets count from the end of the jump's own record and may be negative: with pc at 40, an
    // offset of -15 continues at 25. The target is not checked here; runRange notices when it lies
    // outside its range.
    auto branch = [&](int16_t offset) -> Flow {
        pc = static_cast<size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
        return Flow::Next;
    };
    (void)to;
    SwfBitReader reader(data);

    switch (action) {
    // ---- SWF 3: frames and URLs
    case 0x04: {  // NextFrame
        if (DisplayObject* clip = targetClip())
            gotoFrame(clip, clip->frame + 1, false);
        break;
    }
    case 0x05: {  // PreviousFrame
        if (DisplayObject* clip = targetClip())
            gotoFrame(clip, clip->frame - 1, false);
        break;
    }
    case 0x06:  // Play
        if (DisplayObject* clip = targetClip())
            clip->playing = true;
        break;
    case 0x07:  // Stop
        if (DisplayObject* clip = targetClip())
            clip->playing = false;
        break;
    case 0x08:  // ToggleQuality
        break;
    case 0x09:  // StopSounds
        m_vm.movie().stopAllSounds();
        break;
    // The frame number is passed on as stored, whereas a number popped by Call counts from 1 and
    // has 1 taken off.
    case 0x81:  // GotoFrame
        gotoFrame(targetClip(), reader.u16(), false);
        break;
    case 0x83: {  // GetURL
        const QString url = readText(reader, version);
        const QString window = readText(reader, version);
        requestUrl(m_vm, url, window, 0, targetClip());
        break;
    }
    // The window was pushed after the URL, so it is popped first. Only the flags are in the
    // record; the plain GetURL passes 0 for them.
    case 0x9A: {  // GetURL2
        const uint8_t flags = reader.u8();
        const QString window = text(pop());
        const QString url = text(pop());
        requestUrl(m_vm, url, window, flags, targetClip());
        break;
    }
    // No action is ever skipped. The operand has no effect, since the reader lasts only for this
    // action.
    case 0x8A: {  // WaitForFrame: every frame is loaded
        reader.u16();
        break;
    }
    // The frame operand still has to come off the stack, even though nothing is waited for.
    case 0x8D:  // WaitForFrame2
        pop();
        break;
    // The path is resolved from the original target, not the current one, so two SetTargets in a
    // row do not nest: "a" and then "b" looks for b from the original clip. An empty path goes
    // back to the original target, and a path that finds nothing leaves the target null.
    case 0x8B: {  // SetTarget
        const QString path = readText(reader, version);
        DisplayObject* clip = path.isEmpty() ? m_vm.displayOf(Value(m_a.originalTarget))
                                             : resolvePath(m_vm, path, m_vm.displayOf(Value(m_a.originalTarget)));
        m_a.target = clip ? m_vm.objectOf(*clip) : (path.isEmpty() ? m_a.originalTarget : nullptr);
        break;
    }
    // Like SetTarget, but the target may also be an object, which is used directly instead of
    // being turned into a path.
    case 0x20: {  // SetTarget2
        const Value target = pop();
        const QString path = target.isObject() ? QString() : text(target);
        DisplayObject* clip = target.isObject() ? m_vm.displayOf(target)
                              : path.isEmpty()  ? m_vm.displayOf(Value(m_a.originalTarget))
                                                : resolvePath(m_vm, path, m_vm.displayOf(Value(m_a.originalTarget)));
        // The path is also empty when an object was popped, hence the extra test: an object that
        // is not a clip must give a null target, not the original one.
        m_a.target = clip ? m_vm.objectOf(*clip) : (path.isEmpty() && !target.isObject() ? m_a.originalTarget : nullptr);
        break;
    }
    case 0x8C: {  // GoToLabel
        DisplayObject* clip = targetClip();
        if (clip && clip->timeline) {
            // A negative result means that the label does not exist; the clip then stays where it
            // is.
            const int frame = clip->timeline->frameOfLabel(readText(reader, version));
            if (frame >= 0)
                gotoFrame(clip, frame, false);
        }
        break;
    }

    // ---- SWF 4: the stack machine
    case 0x96: {  // Push
        // One record can hold several values, each a type byte followed by its payload. They are
        // pushed in stored order, so the last one ends on top. The overrun test ends the loop when
        // a payload is cut short.
        while (!reader.atEnd() && !reader.overrun()) {
            switch (reader.u8()) {
            case 0: push(Value(readText(reader, version))); break;
            case 1: {
                // The four bytes are the bits of a float, so they are copied, not converted.
                // Widening keeps the float's exact value: 0.1 arrives as about 0.100000001.
                const uint32_t bits = reader.u32();
                float f;
                std::memcpy(&f, &bits, sizeof f);
                push(Value(static_cast<double>(f)));
                break;
            }
            case 2: push(Value::null()); break;
            case 3: push(Value()); break;
            case 4: {
                const uint8_t reg = reader.u8();
                // A register that does not exist still pushes undefined, so the actions that
                // follow find the number of operands they expect.
                push(reg < m_a.registers.size() ? m_a.registers[reg] : Value());
                break;
            }
            case 5: push(Value(reader.u8() != 0)); break;
            case 6: {
                // The high word is stored first. The two reads need separate statements, because
                // C++ does not fix the order in which call arguments are evaluated.
                const uint64_t high = reader.u32();
                const uint64_t low = reader.u32();
                push(Value(wordsToDouble(high, low)));
                break;
            }
            case 7: push(Value(static_cast<double>(reader.s32()))); break;
            case 8:
            case 9: {
                // The reader stands just behind the type byte, so the byte before its position
                // tells the two forms apart. This must be worked out before the index is read,
                // which moves the position. Type 8 has a one-byte index and reaches constants 0 to
                // 255; type 9 has two bytes.
                const bool wide = data[reader.position() - 1] == 9;
                const size_t index = wide ? reader.u16() : reader.u8();
                push(index < m_a.constants.size() ? Value(m_a.constants[index]) : Value());
                break;
            }
            default:
                // The payload length of an unknown type is unknown too, so the next value cannot
                // be located. Values already pushed stay on the stack.
                return Flow::Next;  // damaged: the rest of the push is dropped
            }
        }
        break;
    }
    case 0x17: pop(); break;  // Pop
    case 0x0A: { const double b = number(pop()), a = number(pop()); push(Value(a + b)); break; }  // Add
    // The right operand is on top: pushing 7 and then 2 gives 5. Declaring b before a fixes the
    // order of the two pops; written as number(pop()) - number(pop()), the order would be
    // unspecified.
    case 0x0B: { const double b = number(pop()), a = number(pop()); push(Value(a - b)); break; }  // Subtract
    case 0x0C: { const double b = number(pop()), a = number(pop()); push(Value(a * b)); break; }  // Multiply
    case 0x0D: {  // Divide
        const double b = number(pop()), a = number(pop());
        // Version 4 answers a zero divisor with a text. Later versions follow floating-point
        // rules: 1 / 0 is infinity and 0 / 0 is NaN.
        if (b == 0 && version < 5)
            push(Value(QStringLiteral("#ERROR#")));
        else
            push(Value(a / b));
        break;
    }
    // Compares as numbers whatever the operand types, so NaN equals nothing, not even itself.
    // Equals2 passes the values on unconverted.
    case 0x0E: { const double b = number(pop()), a = number(pop()); push(truth(a == b)); break; }  // Equals
    case 0x0F: { const double b = number(pop()), a = number(pop()); push(truth(a < b)); break; }   // Less
    // Both operands are popped before && is evaluated; with the pops inside the expression, a
    // false first operand would leave the other on the stack. Or does the same.
    case 0x10: { const bool b = m_vm.toBoolean(pop()), a = m_vm.toBoolean(pop()); push(truth(a && b)); break; }  // And
    case 0x11: { const bool b = m_vm.toBoolean(pop()), a = m_vm.toBoolean(pop()); push(truth(a || b)); break; }  // Or
    case 0x12: push(truth(!m_vm.toBoolean(pop()))); break;  // Not
    case 0x13: { const QString b = text(pop()), a = text(pop()); push(truth(a == b)); break; }  // StringEquals
    // Compares UTF-16 code units, without regard to language or numeric value: "B" is less than
    // "a", and "10" is less than "9".
    case 0x29: { const QString b = text(pop()), a = text(pop()); push(truth(a < b)); break; }   // StringLess
    case 0x68: { const QString b = text(pop()), a = text(pop()); push(truth(a > b)); break; }   // StringGreater
    // Counts UTF-16 code units, so a character outside the basic plane counts as 2. The multibyte
    // action gives the same answer.
    case 0x14:  // StringLength
    case 0x31:  // MBStringLength
        push(Value(static_cast<double>(text(pop()).size())));
        break;
    case 0x15:    // StringExtract
    case 0x35: {  // MBStringExtract
        const double count = number(pop()), index = number(pop());
        const QString s = text(pop());
        // The index counts from 1: index 2 and count 3 on "abcdef" give from = 1 and the result
        // "bcd". Zero, negative and non-finite indexes start at the beginning.
        const qsizetype from = std::isfinite(index) ? std::max<qsizetype>(static_cast<qsizetype>(index) - 1, 0) : 0;
        // A negative or non-finite count takes the rest of the string. The cap of 1e9 keeps the
        // conversion to an integer in range.
        const qsizetype n = std::isfinite(count) && count >= 0 ? static_cast<qsizetype>(std::min(count, 1e9)) : s.size();
        push(Value(s.mid(from, n)));
        break;
    }
    case 0x21: {  // StringAdd
        const QString b = text(pop()), a = text(pop());
        // The length is checked before joining, so an oversized string is never built. Abort ends
        // the whole script, unlike the Thrown of a script's own Throw action.
        if (a.size() + b.size() > Interpreter::kMaxStringLength)
            throw Abort{QStringLiteral("a script made a string longer than the player allows; the script was stopped")};
        push(Value(a + b));
        break;
    }
    case 0x18: {  // ToInteger
        const double n = number(pop());
        // Rounds towards zero, so -2.7 becomes -2. NaN becomes 0, while the infinities pass
        // through unchanged.
        push(Value(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0.0 : n)));
        break;
    }
    case 0x32:  // CharToAscii
    case 0x36: {  // MBCharToAscii
        const QString s = text(pop());
        push(s.isEmpty() ? Value(kNaN) : Value(static_cast<double>(s.at(0).unicode())));
        break;
    }
    case 0x33:  // AsciiToChar
    case 0x37:  // MBAsciiToChar
        // Only the low 16 bits count: 65601 is 0x10041 and gives "A", the same as 65.
        push(Value(QString(QChar(static_cast<char16_t>(m_vm.toInt32(pop()) & 0xFFFF)))));
        break;
    case 0x1C: push(getVariable(text(pop()))); break;  // GetVariable
    case 0x1D: { const Value value = pop(); setVariable(text(pop()), value); break; }  // SetVariable
    case 0x22: {  // GetProperty
        const int index = m_vm.toInt32(pop());
        const Value target = pop();
        const QString path = text(target);
        // An empty target means the current target clip; anything else is resolved relative to it.
        DisplayObject* clip = path.isEmpty() ? targetClip() : m_vm.resolveTarget(target, targetClip());
        // Stays undefined when there is no clip, so that the action still pushes exactly one
        // value.
        Value out;
        if (clip)
            getClipProperty(m_vm, *clip, propertyName(index), out);
        push(out);
        break;
    }
    case 0x23: {  // SetProperty
        const Value value = pop();
        const int index = m_vm.toInt32(pop());
        const Value target = pop();
        DisplayObject* clip = text(target).isEmpty() ? targetClip() : m_vm.resolveTarget(target, targetClip());
        if (clip)
            setClipProperty(m_vm, *clip, propertyName(index), value);
        break;
    }
    case 0x24: {  // CloneSprite
        const int depth = m_vm.toInt32(pop());
        const QString name = text(pop());
        const Value source = pop();
        DisplayObject* original = m_vm.resolveTarget(source, targetClip());
        // The copy becomes a sibling of the original, so a clip without a parent cannot be cloned.
        if (original && original->parent) {
            DisplayObject* copy = m_vm.movie().createChild(*original->parent, original->characterId,
                                                           depth, name);
            if (copy) {
                // The copy is created from the same character; only these three settings are
                // carried over here, not the original's current frame.
                copy->matrix = original->matrix;
                copy->colorTransform = original->colorTransform;
                copy->clipActions = original->clipActions;
            }
        }
        break;
    }
    case 0x25: {  // RemoveSprite
        DisplayObject* clip = m_vm.resolveTarget(pop(), targetClip());
        // Only a clip with a negative placedAt is removed; for others the action does nothing
        // beyond popping its operand.
        if (clip && clip->placedAt < 0)
            m_vm.movie().removeObject(*clip);
        break;
    }
    case 0x26: m_vm.trace(text(pop())); break;  // Trace
    case 0x27: {  // StartDrag
        DisplayObject* clip = m_vm.resolveTarget(pop(), targetClip());
        const bool lockCenter = m_vm.toBoolean(pop());
        std::optional<QRectF> bounds;
        // The four bounds are on the stack only when this flag is true. Popping them regardless
        // would eat values that belong to other actions. They come off in reverse: y2, x2, y1, x1.
        if (m_vm.toBoolean(pop())) {
            const double y2 = m_vm.toNumber(pop()), x2 = m_vm.toNumber(pop());
            const double y1 = m_vm.toNumber(pop()), x1 = m_vm.toNumber(pop());
            bounds = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        }
        if (clip)
            startDragging(m_vm, *clip, lockCenter, bounds);
        break;
    }
    case 0x28: stopDragging(m_vm); break;  // EndDrag
    case 0x30: {  // RandomNumber
        const int32_t max = m_vm.toInt32(pop());
        // Gives 0 to max - 1, so 6 yields 0 to 5. A max of 0 or less pushes 0, since the
        // distribution needs a lower bound no greater than its upper one.
        push(Value(max > 0 ? static_cast<double>(std::uniform_int_distribution<int32_t>(0, max - 1)(engine())) : 0.0));
        break;
    }
    case 0x34: {  // GetTime
        push(Value(std::floor(m_vm.movie().clockMs())));  // the movie's clock keeps runs repeatable
        break;
    }
    case 0x99: return branch(reader.s16());  // Jump
    case 0x9D: {  // If
        const int16_t offset = reader.s16();
        // The condition is popped whether or not the jump is taken, so both paths continue with
        // the same stack.
        if (m_vm.toBoolean(pop()))
            return branch(offset);
        break;
    }
    case 0x9E: {  // Call: runs a frame's actions in place
        const Value frame = pop();
        DisplayObject* clip = targetClip();
        QString label = text(frame);
        // The last colon separates an optional clip path from the frame: "/menu:3" runs frame 3 of
        // the clip at /menu. Without a colon the current target clip is used.
        const qsizetype colon = label.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            clip = resolvePath(m_vm, label.left(colon), clip);
            label = label.mid(colon + 1);
        }
        if (!clip || !clip->timeline)
            break;
        bool isNumber = false;
        const int n = label.toInt(&isNumber);
        // Numbers count from 1, so "3" becomes index 2. Other text is looked up as a label; a
        // negative result for an unknown label is caught by the range check below.
        const int index = isNumber ? n - 1 : clip->timeline->frameOfLabel(label);
        if (index < 0 || index >= static_cast<int>(clip->timeline->actions.size()))
            break;
        // The blocks run to their end before the next action does, and the clip is not moved to
        // that frame here.
        for (const ActionBlock& code : clip->timeline->actions[static_cast<size_t>(index)])
            m_vm.runActions(*clip, code);
        break;
    }
    case 0x9F: {  // GotoFrame2
        const uint8_t flags = reader.u8();
        // The bias is in the record only when bit 0x02 is set, so it must not be read otherwise.
        // Bit 0x01 says whether to play on.
        const int bias = (flags & 0x02) ? reader.u16() : 0;
        gotoLabelOrFrame(pop(), flags & 0x01, bias);
        break;
    }

    // ---- SWF 5: objects and functions
    case 0x88: {  // ConstantPool
        const uint16_t count = reader.u16();
        // A new pool replaces the old one, so constant indexes in later pushes refer to the latest
        // pool. If the record is cut short the pool is smaller, and indexes beyond it push
        // undefined.
        m_a.constants.clear();
        for (uint16_t i = 0; i < count && !reader.overrun(); ++i)
            m_a.constants.push_back(readText(reader, version));
        break;
    }
    case 0x87: {  // StoreRegister
        const uint8_t reg = reader.u8();
        // Copies the top value without popping it, so it is still there for the next action. An
        // unknown register or an empty stack leaves everything unchanged.
        if (reg < m_a.registers.size() && !m_a.stack.empty())
            m_a.registers[reg] = m_a.stack.back();
        break;
    }
    case 0x3A: {  // Delete
        const QString name = text(pop());
        const Value object = pop();
        // Pushes whether the member was removed; anything but an object gives false without an
        // attempt.
        push(Value(object.isObject() && object.object->remove(name)));
        break;
    }
    case 0x3B: push(Value(deleteVariable(text(pop())))); break;  // Delete2
    case 0x3C: { const Value value = pop(); defineLocal(text(pop()), value); break; }  // DefineLocal
    case 0x41: {  // DefineLocal2
        const QString name = text(pop());
        // A local that already exists keeps its value: "var x = 1; var x;" leaves x at 1.
        if (!m_a.locals || !m_a.locals->find(name))
            defineLocal(name, Value());
        break;
    }
    case 0x3D: {  // CallFunction
        const QString name = text(pop());
        std::vector<Value> args = popArgs();
        const Value function = getVariable(name);
        push(m_vm.call(function, Value(), std::move(args)));
        break;
    }
    case 0x52: {  // CallMethod
        const Value nameValue = pop();
        const Value object = pop();
        std::vector<Value> args = popArgs();
        const QString name = text(nameValue);
        // Without a method name the object itself is called as a function, with this undefined.
        // The name value is tested as well as its text, since a null or undefined name need not
        // convert to an empty string.
        if (nameValue.isNullish() || name.isEmpty()) {
            push(m_vm.call(object, Value(), std::move(args)));
        } else if (object.isObject() && name == QLatin1String("super")) {
            push(m_vm.call(object, m_a.thisValue, std::move(args)));
        } else {
            // The receiver is normally the object the method was found on. It is the current this
            // when that object is the very one held in the local "super", so an inherited method
            // works on the present instance. The test is by identity, not by how the script wrote
            // the call.
            const Value method = m_vm.getMember(object, name);
            // super.method() runs with this unchanged.
            const bool viaSuper = object.isObject() && m_a.locals && m_a.locals->find(QStringLiteral("super"))
                                  && m_a.locals->find(QStringLiteral("super"))->value.isObject()
                                  && m_a.locals->find(QStringLiteral("super"))->value.object == object.object;
            push(m_vm.call(method, viaSuper ? m_a.thisValue : object, std::move(args)));
        }
        break;
    }
    case 0x3E:  // Return
        // Flow carries no value, so the result is left in m_returned for the code that handles
        // Flow::Return.
        m_returned = pop();
        return Flow::Return;
    // The result takes the sign of the left operand: -7 modulo 3 is -1. A zero divisor gives NaN.
    case 0x3F: { const double b = number(pop()), a = number(pop()); push(Value(std::fmod(a, b))); break; }  // Modulo
    case 0x40: {  // NewObject
        const QString name = text(pop());
        std::vector<Value> args = popArgs();
        push(m_vm.construct(getVariable(name), std::move(args)));
        break;
    }
    case 0x53: {  // NewMethod
        const Value nameValue = pop();
        const Value object = pop();
        std::vector<Value> args = popArgs();
        const QString name = text(nameValue);
        // With an empty name the object itself is the constructor, much as CallMethod calls the
        // object itself.
        const Value constructor = name.isEmpty() ? object : m_vm.getMember(object, name);
        push(m_vm.construct(constructor, std::move(args)));
        break;
    }
    case 0x42: {  // InitArray
        std::vector<Value> elements = popArgs();
        push(Value(m_vm.newArray(std::move(elements))));
        break;
    }
    case 0x43: {  // InitObject
        const double count = number(pop());
        Object* object = m_vm.newObject();
        // Each property takes two stack values, so the count is capped by half the stack: a count
        // of 5 with 6 values left makes 3 properties. A damaged count therefore cannot cause a
        // huge loop.
        const size_t n = std::isfinite(count) && count > 0 ? std::min<size_t>(static_cast<size_t>(count), m_a.stack.size() / 2) : 0;
        for (size_t i = 0; i < n; ++i) {
            // Each value lies above its name. Pairs come off in reverse, so when a name occurs
            // twice the pair pushed first is set last.
            const Value value = pop();
            object->set(text(pop()), value);
        }
        push(Value(object));
        break;
    }
    case 0x44: push(Value(m_vm.typeOf(pop()))); break;  // TypeOf
    case 0x45: {  // TargetPath
        DisplayObject* clip = m_vm.displayOf(pop());
        // Anything that is not a clip gives undefined.
        push(clip ? Value(slashPathOf(*clip)) : Value());
        break;
    }
    case 0x46: enumerate(getVariable(text(pop()))); break;  // Enumerate
    case 0x55: enumerate(pop()); break;                     // Enumerate2
    case 0x47: { const Value b = pop(), a = pop(); push(add2(a, b)); break; }  // Add2
    case 0x48: { const Value b = pop(), a = pop(); push(less2(a, b)); break; }  // Less2
    // a > b is evaluated as b < a by swapping the arguments. Negating less2(a, b) would be wrong,
    // as it would also be true for equal values.
    case 0x67: { const Value b = pop(), a = pop(); push(less2(b, a)); break; }  // Greater
    case 0x49: { const Value b = pop(), a = pop(); push(Value(equals2(a, b))); break; }  // Equals2
    case 0x66: { const Value b = pop(), a = pop(); push(Value(strictEquals(a, b))); break; }  // StrictEquals
    case 0x4A: push(Value(number(pop()))); break;  // ToNumber
    case 0x4B: push(Value(text(pop()))); break;    // ToString
    case 0x4C: push(m_a.stack.empty() ? Value() : m_a.stack.back()); break;  // PushDuplicate
    case 0x4D: {  // StackSwap
        // a was on top; pushing it back first leaves b on top.
        const Value a = pop(), b = pop();
        push(a);
        push(b);
        break;
    }
    case 0x4E: {  // GetMember
        const QString name = text(pop());
        const Value object = pop();
        push(m_vm.getMember(object, name));
        break;
    }
    case 0x4F: {  // SetMember
        const Value value = pop();
        const QString name = text(pop());
        m_vm.setMember(pop(), name, value);
        break;
    }
    case 0x50: push(Value(number(pop()) + 1)); break;  // Increment
    case 0x51: push(Value(number(pop()) - 1)); break;  // Decrement
    case 0x60: { const int32_t b = m_vm.toInt32(pop()), a = m_vm.toInt32(pop()); push(Value(static_cast<double>(a & b))); break; }
    case 0x61: { const int32_t b = m_vm.toInt32(pop()), a = m_vm.toInt32(pop()); push(Value(static_cast<double>(a | b))); break; }
    case 0x62: { const int32_t b = m_vm.toInt32(pop()), a = m_vm.toInt32(pop()); push(Value(static_cast<double>(a ^ b))); break; }
    case 0x63: {  // BitLShift
        const int32_t b = m_vm.toInt32(pop()), a = m_vm.toInt32(pop());
        // The shift is done unsigned, so that bits can move into the sign position without
        // undefined behaviour, and then read as signed: 1 shifted by 31 gives -2147483648.
        push(Value(static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(a) << shiftCount(b)))));
        break;
    }
    // Keeps the sign: -8 shifted by 1 gives -4.
    case 0x64: { const int32_t b = m_vm.toInt32(pop()), a = m_vm.toInt32(pop()); push(Value(static_cast<double>(a >> shiftCount(b)))); break; }
    case 0x65: {  // BitURShift
        const int32_t b = m_vm.toInt32(pop()), a = m_vm.toInt32(pop());
        // The result stays unsigned on its way to a double: -1 shifted by 0 gives 4294967295,
        // which a cast back to int32_t would turn into -1 again.
        push(Value(static_cast<double>(static_cast<uint32_t>(a) >> shiftCount(b))));
        break;
    }
    case 0x94: {  // With
        const size_t size = reader.u16();
        const Value object = pop();
        // The body is the size bytes that follow this record. pc is passed twice: by value as the
        // start of the body, and by reference so that runWith can set where execution continues. A
        // primitive is wrapped in an object first.
        return runWith(object.isObject() ? object.object : m_vm.toObject(object), pc, size, pc);
    }
    case 0x9B:    // DefineFunction
    case 0x8E: {  // DefineFunction2
        size_t bodyLength = 0;
        // Reads the function's header from data and reports the length of its body, which follows
        // the record at pc.
        Object* function = defineFunction(data, pc, action == 0x8E, bodyLength);
        const QString& name = function->script->name;
        // An unnamed function is a value for the next action to use; a named one becomes a local
        // and pushes nothing.
        if (name.isEmpty())
            push(Value(function));
        else
            defineLocal(name, Value(function));
        // Steps over the body so that defining the function does not run it: pc 100 and a body of
        // 40 bytes continue at 140.
        pc += bodyLength;
        break;
    }

    // ---- SWF 6 and 7
    case 0x54: {  // InstanceOf
        const Value constructor = pop();
        const Value object = pop();
        push(Value(constructor.isObject() && m_vm.instanceOf(object, constructor.object)));
        break;
    }
    case 0x69: {  // Extends
        const Value superclass = pop();
        const Value subclass = pop();
        if (superclass.isObject() && subclass.isObject()) {
            // A fresh object between the two prototypes lets the subclass inherit without running
            // the superclass constructor, and members added to it do not reach the superclass.
            Object* prototype = m_vm.newObject();
            const Value superPrototype = m_vm.getMember(superclass, QStringLiteral("prototype"));
            prototype->proto = superPrototype.isObject() ? superPrototype.object : nullptr;
            prototype->set(QStringLiteral("__constructor__"), superclass, DONT_ENUM);
            // This replaces the subclass's prototype, so members set on the earlier one are not
            // carried over.
            m_vm.setMember(subclass, QStringLiteral("prototype"), Value(prototype));
        }
        break;
    }
    case 0x2B: {  // CastOp
        // The object is on top here and the constructor below, the reverse of InstanceOf. The
        // object comes back unchanged if it is an instance, otherwise null.
        const Value object = pop();
        const Value constructor = pop();
        push(constructor.isObject() && m_vm.instanceOf(object, constructor.object) ? object : Value::null());
        break;
    }
    case 0x2C: {  // ImplementsOp
        const Value constructor = pop();
        std::vector<Value> interfaces = popArgs();
        const Value prototype = m_vm.getMember(constructor, QStringLiteral("prototype"));
        // The interfaces are recorded on the prototype, hidden from enumeration. They have been
        // popped even if there is no prototype to hold them, and nothing is pushed.
        if (prototype.isObject())
            prototype.object->set(QStringLiteral("__interfaces__"), Value(m_vm.newArray(std::move(interfaces))), DONT_ENUM);
        break;
    }
    // pc is passed by reference, so runTry decides where execution continues after the parts of
    // the Try.
    case 0x8F: return runTry(data, pc);  // Try
    case 0x2A: throw Interpreter::Thrown{pop()};  // Throw

    default:
        break;  // unknown actions are skipped, as the Flash Player skipped them
    }
    return Flow::Next;
}

}  // namespace flash::avm1
