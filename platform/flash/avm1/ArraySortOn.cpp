/*
 * Sorts a script array by named members of its elements. The arguments become a list of fields
 * with flags, the elements' keys are read into a table, and a list of indices is sorted by
 * comparing those keys. The array's elements are not moved by the sort itself; a last step turns
 * the finished index list into the script's answer, which is 0, an array of indices or the
 * reordered array.
 */
#include "platform/flash/avm1/ArraySortOn.h"

#include "platform/flash/avm1/Interpreter.h"

#include <algorithm>

namespace flash::avm1 {

namespace {

struct SortField {
    QString name;
    int flags = 0;
};

// With fields ["a", "b"] and options [16, 2], a compares as numbers and b descends; options [16,
// 2, 1] do not match two fields, so both keep 0. A single number goes to both. An undefined first
// argument gives an empty list, on which arraySortOn returns the array unsorted.
std::vector<SortField> fieldsOf(Interpreter& vm, const std::vector<Value>& args)
{
    std::vector<SortField> fields;
    const Value names = args.empty() ? Value() : args[0];
    if (names.isObject() && names.object->kind == Object::Kind::Array) {
        for (const Value& name : names.object->elements)
            fields.push_back({vm.toString(name), 0});
    } else if (!names.isUndefined()) {
        fields.push_back({vm.toString(names), 0});
    }
    const Value options = args.size() > 1 ? args[1] : Value();
    if (options.isObject() && options.object->kind == Object::Kind::Array) {
        const auto& perField = options.object->elements;
        // Options per field count only when there is one for every field.
        if (perField.size() == fields.size())
            for (size_t i = 0; i < fields.size(); ++i)
                fields[i].flags = vm.toInt32(perField[i]);
    } else if (options.isNumber()) {
        for (SortField& field : fields)
            field.flags = vm.toInt32(options);
    }
    return fields;
}

}  // namespace

int compareSortValues(Interpreter& vm, const Value& a, const Value& b, int flags)
{
    int c = 0;
    // As strings "10" comes before "9", since '1' is below '9'; as numbers it comes after.
    if (flags & NUMERIC) {
        const double x = vm.toNumber(a), y = vm.toNumber(b);
        c = x < y ? -1 : x > y ? 1 : 0;
    } else {
        QString x = vm.toString(a), y = vm.toString(b);
        if (flags & CASE_INSENSITIVE) {
            x = x.toLower();
            y = y.toLower();
        }
        c = x < y ? -1 : x > y ? 1 : 0;
    }
    return (flags & DESCENDING) ? -c : c;
}

Value arraySortOn(Interpreter& vm, const Value& self, std::vector<Value>& args)
{
    if (!self.isObject() || self.object->kind != Object::Kind::Array)
        return {};
    Object* array = self.object;
    const std::vector<SortField> fields = fieldsOf(vm, args);
    if (fields.empty())
        return self;
    const size_t count = array->elements.size();
    // The keys are read once: a getter or a clip property is asked only once per element.
    std::vector<std::vector<Value>> keys(count);
    for (size_t i = 0; i < count; ++i)
        for (const SortField& field : fields)
            keys[i].push_back(vm.getMember(array->elements[i], field.name));
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    bool duplicate = false;
    // Indices move instead of elements: keys 30, 10, 20 give the order 1, 2, 0. Stable sorting
    // keeps elements that tie on every field in their earlier order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t f = 0; f < fields.size(); ++f)
            if (const int c = compareSortValues(vm, keys[a][f], keys[b][f], fields[f].flags))
                return c < 0;
        duplicate = true;
        return false;
    });
    return applySortOrder(vm, array, order, fields.front().flags, duplicate);
}

Value applySortOrder(Interpreter& vm, Object* array, const std::vector<size_t>& order, int flags, bool duplicate)
{
    // Tested before the other outcomes, so flags 12 with a tie give 0 and not indices, and the
    // array keeps its order.
    if ((flags & UNIQUE_SORT) && duplicate)
        return Value(0);
    if (flags & RETURN_INDEXED_ARRAY) {
        std::vector<Value> indices;
        for (size_t i : order)
            indices.push_back(Value(static_cast<double>(i)));
        return Value(vm.newArray(std::move(indices)));
    }
    std::vector<Value> sorted;
    for (size_t i : order)
        if (i < array->elements.size())
            sorted.push_back(array->elements[i]);
    array->elements = std::move(sorted);
    return Value(array);
}

}  // namespace flash::avm1
