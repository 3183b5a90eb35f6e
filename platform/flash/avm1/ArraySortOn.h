#pragma once

#include "platform/flash/avm1/Value.h"

#include <vector>

namespace flash::avm1 {

class Interpreter;

// The options of Array.sort and Array.sortOn.
enum SortFlag { CASE_INSENSITIVE = 1, DESCENDING = 2, UNIQUE_SORT = 4, RETURN_INDEXED_ARRAY = 8, NUMERIC = 16 };

// The order of two elements (or keys) under `flags` (NUMERIC, CASEINSENSITIVE,
// DESCENDING): below 0, 0 or above 0.
int compareSortValues(Interpreter& vm, const Value& a, const Value& b, int flags);

class Object;

// What Array.sort and sortOn give once `order` (indices of `array`'s elements)
// is known: 0 when UNIQUE_SORT met equal elements, the indices under
// RETURN_INDEXED_ARRAY, or else `array` put in that order. Indices the array
// no longer holds (a script shrank it while sorting) are dropped.
Value applySortOrder(Interpreter& vm, Object* array, const std::vector<size_t>& order, int flags, bool duplicate);

// Array.prototype.sortOn(fieldName | [fieldNames], [options | [options per field]]):
// orders the elements by the first field, ties by the next; each field with
// its own CASEINSENSITIVE, DESCENDING and NUMERIC flags. UNIQUESORT and
// RETURNINDEXEDARRAY come from the first field's options.
Value arraySortOn(Interpreter& vm, const Value& self, std::vector<Value>& args);

}  // namespace flash::avm1
