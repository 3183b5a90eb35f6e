#pragma once

#include <QString>

#include <cstdint>

namespace flash::avm1 {

class Object;

// A script value. Strings are Qt strings; objects live on the script heap.
struct Value {
    enum class Type : uint8_t { Undefined, Null, Boolean, Number, String, Object };

    Type type = Type::Undefined;
    bool boolean = false;
    double number = 0.0;
    QString string;
    Object* object = nullptr;

    Value() = default;
    static Value null() { Value v; v.type = Type::Null; return v; }
    Value(bool b) : type(Type::Boolean), boolean(b) {}
    Value(double n) : type(Type::Number), number(n) {}
    Value(int n) : type(Type::Number), number(n) {}
    Value(const QString& s) : type(Type::String), string(s) {}
    Value(const char*) = delete;
    Value(Object* o) : type(o ? Type::Object : Type::Null), object(o) {}

    bool isUndefined() const { return type == Type::Undefined; }
    bool isNull() const { return type == Type::Null; }
    bool isNullish() const { return type == Type::Undefined || type == Type::Null; }
    bool isObject() const { return type == Type::Object; }
    bool isString() const { return type == Type::String; }
    bool isNumber() const { return type == Type::Number; }
};

// The format's number to text: integers without a point, others with up to
// 15 significant digits, exponents from 1e21 and below 1e-5.
QString numberToString(double value);
// A number as a 32-bit integer the way scripts convert one: cut to a whole
// number, wrapped modulo 2^32; NaN and the infinities are 0.
int32_t wrappedInt32(double value);
// Text to number as scripts read it: decimal with optional sign, point and
// exponent, or hexadecimal after "0x"; anything else is NaN. Blank is NaN.
double stringToNumber(const QString& text, int swfVersion);

}  // namespace flash::avm1
