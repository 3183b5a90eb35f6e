#pragma once

#include "platform/flash/avm1/Value.h"
#include "platform/flash/swf/ClipActions.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace flash {
class BitmapSurface;
class DisplayObject;
}

namespace flash::avm1 {

class Interpreter;
class Object;

using NativeFunction = std::function<Value(Interpreter&, const Value& thisValue, std::vector<Value>& args)>;

// ASSetPropFlags bits.
enum PropertyFlag : uint8_t { DONT_ENUM = 1, DONT_DELETE = 2, READ_ONLY = 4 };

struct Property {
    Value value;
    uint8_t flags = 0;
    Object* getter = nullptr;  // addProperty
    Object* setter = nullptr;
};

// A function defined by DefineFunction or DefineFunction2.
struct ScriptFunction {
    QString name;
    ActionBlock code;
    size_t start = 0;
    size_t length = 0;
    std::vector<QString> params;
    std::vector<uint8_t> paramRegisters;  // DefineFunction2: 0 = a named local
    uint8_t registerCount = 0;
    uint16_t flags = 0;                   // DefineFunction2's preload and suppress flags
    bool isFunction2 = false;
    std::vector<Object*> scope;           // the scope chain where it was defined
    std::vector<QString> constants;       // the constant pool in force there
    Object* targetClip = nullptr;         // the clip whose timeline defined it
    int swfVersion = 0;                   // of the movie whose code defined it: it runs by that version's rules
};

// How property names compare: with their case from SWF 7 on, without it
// before. The code running now decides (a movie may load one of another
// version), so one heap's objects are looked up both ways.
struct NameRules {
    bool keyedWithCase;  // how the objects index their names: as the movie played
    bool withCaseNow;    // as the code running now compares them
};

// An object of the script heap: properties in creation order, a prototype,
// and what its kind adds (a function's code, an array's elements, a clip).
class Object {
public:
    enum class Kind : uint8_t { Plain, Function, Array, Clip, Boxed, Locals };

    Object(Kind kind, Object* proto, const NameRules& rules) : kind(kind), proto(proto), m_rules(rules) {}

    Kind kind;
    Object* proto = nullptr;
    std::vector<Value> elements;               // arrays
    NativeFunction native;                     // native functions
    std::unique_ptr<ScriptFunction> script;    // script functions
    Object* constructorPrototype = nullptr;    // unused by plain objects
    DisplayObject* display = nullptr;          // clips: null once the clip left the stage
    QString clipPath;                          // clips: where to look it up again
    Value primitive;                           // Number, String and Boolean objects
    std::shared_ptr<BitmapSurface> bitmapData;  // BitmapData objects: their pixels
    struct Watch {
        Object* callback = nullptr;
        Value userData;
    };
    QHash<QString, Watch> watches;
    bool marked = false;

    bool isFunction() const { return kind == Kind::Function; }

    // Own properties, by name (as NameRules compare them now).
    Property* find(const QString& name);
    const Property* find(const QString& name) const;
    // Sets an own property, creating it at the end of the order when new.
    Property& set(const QString& name, const Value& value, uint8_t flags = 0);
    bool remove(const QString& name);
    // Own property names in creation order.
    std::vector<QString> names() const;
    // Calls `visit` for each own property in creation order.
    void forEach(const std::function<void(const QString&, Property&)>& visit);
    size_t propertyCount() const { return m_live; }

private:
    using Index = QHash<QString, size_t>;  // entry by name, as compared with or without case

    static QString keyOf(const QString& name, bool withCase) { return withCase ? name : name.toLower(); }
    // The index for the comparison in force now: the other one is made when first needed.
    const Index& indexNow() const;
    std::optional<size_t> entryNamed(const QString& name) const;
    void addToIndex(Index& index, bool withCase, size_t entry) const;
    void removeFromIndex(Index& index, bool withCase, size_t entry) const;
    void reindex();

    struct Entry {
        QString name;
        Property property;
        bool removed = false;
    };
    std::vector<Entry> m_entries;
    size_t m_live = 0;
    Index m_index;                                // keyed as NameRules::keyedWithCase
    mutable std::unique_ptr<Index> m_otherIndex;  // keyed the other way, once code of another version looked
    const NameRules& m_rules;
};

}  // namespace flash::avm1
