#pragma once

#include "platform/flash/avm1/Value.h"

#include <QString>

#include <vector>

namespace flash::avm1 {

class Interpreter;
class Object;

// Gives `on` addListener and removeListener; listeners are kept in its hidden _listeners array.
void addListenerMethods(Interpreter& vm, Object* on);
// Calls the method `event` of `source` itself, then of each of its listeners.
void notifyListeners(Interpreter& vm, const Value& source, const QString& event, const std::vector<Value>& args);

}  // namespace flash::avm1
