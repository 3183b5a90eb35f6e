#pragma once

#include "platform/flash/avm1/Value.h"

#include <vector>

namespace flash::avm1 {

class Interpreter;

// Array.prototype.sortOn(fieldName | [fieldNames], [options | [options per field]]):
// orders the elements by the first field, ties by the next; each field with
// its own CASEINSENSITIVE, DESCENDING and NUMERIC flags. UNIQUESORT and
// RETURNINDEXEDARRAY come from the first field's options.
Value arraySortOn(Interpreter& vm, const Value& self, std::vector<Value>& args);

}  // namespace flash::avm1
