#pragma once

#include "platform/flash/avm1/Activation.h"
#include "platform/flash/avm1/Interpreter.h"

#include <QString>

#include <span>

namespace flash::avm1 {

// Runs the actions of one activation, one range of its code at a time (a
// whole block, a function body, the parts of a Try).
class ActionRunner {
public:
    // Stops the whole script: the time limit, the call depth.
    struct Abort {
        QString reason;
    };

    ActionRunner(Interpreter& vm, Activation& activation);
    ~ActionRunner();

    // Sets up registers, locals and arguments for a call of `function`.
    void prepareCall(const ScriptFunction& function, Object* arguments, const std::vector<Value>& args);
    // Runs [from, to); returns the value of a Return (undefined otherwise).
    Value run(size_t from, size_t to);

private:
    enum class Flow { Next, Return, Leave };

    // Runs [from, to), leaving when the code jumps outside it; `exitPc` is where it left.
    Flow runRange(size_t from, size_t to, size_t& exitPc);
    Flow step(uint8_t code, std::span<const uint8_t> data, size_t& pc, size_t to);
    void checkTime();

    Value pop();
    void push(const Value& value) { m_a.stack.push_back(value); }
    std::vector<Value> popArgs();

    Value getVariable(const QString& name);
    void setVariable(const QString& name, const Value& value);
    void defineLocal(const QString& name, const Value& value);
    bool deleteVariable(const QString& name);
    DisplayObject* targetClip();
    // Splits "path:var" and "a.b.c" into an object and a member name.
    bool splitPath(const QString& name, Value& object, QString& member);

    void gotoFrame(DisplayObject* clip, int frame, bool play);
    void gotoLabelOrFrame(const Value& frame, bool play, int bias);
    Object* defineFunction(std::span<const uint8_t> data, size_t bodyStart, bool version2, size_t& bodyLength);
    Flow runTry(std::span<const uint8_t> data, size_t& pc);
    Flow runWith(Object* object, size_t from, size_t size, size_t& pc);
    void enumerate(const Value& object);

    Value add2(const Value& a, const Value& b);
    bool equals2(const Value& a, const Value& b);
    Value less2(const Value& a, const Value& b);
    bool strictEquals(const Value& a, const Value& b);

    Interpreter& m_vm;
    Activation& m_a;
    Value m_returned;
    unsigned m_steps = 0;
};

}  // namespace flash::avm1
