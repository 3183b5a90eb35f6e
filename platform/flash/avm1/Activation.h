#pragma once

#include "platform/flash/avm1/Object.h"

#include <vector>

namespace flash::avm1 {

// One running block of actions: a frame's or an event's actions, or a call of
// a script function.
struct Activation {
    ActionBlock block;                       // keeps `code` alive for the functions it defines
    const std::vector<uint8_t>* code = nullptr;
    std::vector<QString> constants;
    std::vector<Value> registers = std::vector<Value>(4);
    std::vector<Object*> scope;      // outermost first; the target and _global are searched after them
    Object* locals = nullptr;        // a function's local variables; null for timeline code
    Object* target = nullptr;        // the clip that names resolve against (SetTarget changes it)
    Object* originalTarget = nullptr;
    Value thisValue;
    std::vector<Value> stack;
    bool isFunction = false;
};

}  // namespace flash::avm1
