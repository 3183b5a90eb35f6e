// flash.geom.Matrix: an affine transform with plain a, b, c, d, tx and ty
// members, mapping (x, y) to (a x + c y + tx, b x + d y + ty).

#include "platform/flash/avm1/FlashPackages.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Implements flash.geom.Matrix on ordinary script objects: the six members are the whole state and
// no native copy is kept. Calculations read the members as numbers into an Affine, and a change
// ends in store, which writes all six back. Clone and toString read the raw values instead. The
// order of the names here must match the fields of Affine and the array in store, because they are
// paired by position. Through makeMatrix and matrixOf the same six numbers pass to and from
// QTransform.
const char* const kMembers[] = {"a", "b", "c", "d", "tx", "ty"};

// The gradient square is 32768 twips wide: 1638.4 pixels.
constexpr double kGradientSquare = 1638.4;

// In the order of kMembers.
struct Affine {
    // The defaults are the identity, which is why Affine{} serves as the reset value. Other values
    // are built by position, so the field order matters.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // This transform, then `m`.
    Affine then(const Affine& m) const
    {
        // The order of the operands counts. Scaling by 2 and then moving by 5 gives tx = 0 * 2 + 5
        // = 5 when the move is `m`; moving first and then scaling gives tx = 5 * 2 + 0 = 10.
        return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
};

// Braced initialisation runs left to right, so any script getters on the members are called in the
// order a to ty.
Affine affineOf(Interpreter& vm, const Value& m)
{
    return {numberMember(vm, m, "a"), numberMember(vm, m, "b"), numberMember(vm, m, "c"),
            numberMember(vm, m, "d"), numberMember(vm, m, "tx"), numberMember(vm, m, "ty")};
}

void store(Interpreter& vm, const Value& self, const Affine& m)
{
    // The result is complete before the first write, so a method may compute it from the same
    // object it stores into.
    const double values[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (size_t i = 0; i < 6; ++i)
        vm.setMember(self, QString::fromLatin1(kMembers[i]), Value(values[i]));
}

// Rotates first, then scales, then moves, which is why b carries scaleY and c carries scaleX.
// Scales 2 and 3 with a quarter turn give a = 0, b = 3, c = -2, d = 0 (but for rounding), taking
// (1, 0) to (0, 3). With scales of 1 this is a pure rotation, and with rotation 0 a pure scale.
Affine box(double scaleX, double scaleY, double rotation, double tx, double ty)
{
    const double cos = std::cos(rotation), sin = std::sin(rotation);
    return {cos * scaleX, sin * scaleY, -sin * scaleX, cos * scaleY, tx, ty};
}

// A number argument; missing ones are `fallback`.
double numberArg(Interpreter& vm, const Args& args, size_t i, double fallback)
{
    // An argument passed as undefined counts as missing; null does not, and goes through toNumber.
    return i < args.size() && !args[i].isUndefined() ? vm.toNumber(args[i]) : fallback;
}

QPointF pointOf(Interpreter& vm, const Value& p)
{
    return {numberMember(vm, p, "x"), numberMember(vm, p, "y")};
}

void installChanges(Interpreter& vm, Object* proto)
{
    addMethod(vm, proto, "identity", [](Interpreter& vm, const Value& self, Args&) {
        store(vm, self, Affine{});
        return Value();
    });
    addMethod(vm, proto, "concat", [](Interpreter& vm, const Value& self, Args& args) {
        // The argument's transform is applied after this one. Both are read before anything is
        // stored, so a matrix can be concatenated with itself.
        store(vm, self, affineOf(vm, self).then(affineOf(vm, arg(args, 0))));
        return Value();
    });
    addMethod(vm, proto, "invert", [](Interpreter& vm, const Value& self, Args&) {
        const Affine m = affineOf(vm, self);
        const double det = m.a * m.d - m.b * m.c;
        // The finite test also catches a determinant that is NaN, which a comparison with zero
        // lets through.
        if (det == 0 || !std::isfinite(det)) {
            store(vm, self, Affine{});  // no inverse: the identity, as the Flash Player leaves it
            return Value();
        }
        // The linear part is the usual 2x2 inverse, and the translation is the old one taken back
        // through it. For a = 2, d = 4, tx = 6, ty = 8 and b = c = 0, det is 8 and the result is a
        // = 0.5, d = 0.25, tx = -3, ty = -2; the point (1, 1) goes to (8, 12) and back to (1, 1).
        store(vm, self, {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
                         (m.b * m.tx - m.a * m.ty) / det});
        return Value();
    });
    addMethod(vm, proto, "rotate", [](Interpreter& vm, const Value& self, Args& args) {
        // The turn is about the origin and follows the existing transform, so tx and ty are turned
        // as well.
        store(vm, self, affineOf(vm, self).then(box(1, 1, vm.toNumber(arg(args, 0)), 0, 0)));
        return Value();
    });
    addMethod(vm, proto, "scale", [](Interpreter& vm, const Value& self, Args& args) {
        // The translation is scaled too: tx = 10 with a horizontal scale of 2 becomes 20.
        store(vm, self, affineOf(vm, self).then(box(vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1)), 0, 0, 0)));
        return Value();
    });
    addMethod(vm, proto, "translate", [](Interpreter& vm, const Value& self, Args& args) {
        // The move comes after the existing transform, so its distances are added as they are, not
        // multiplied by a to d.
        Affine m = affineOf(vm, self);
        m.tx += vm.toNumber(arg(args, 0));
        m.ty += vm.toNumber(arg(args, 1));
        store(vm, self, m);
        return Value();
    });
    addMethod(vm, proto, "createBox", [](Interpreter& vm, const Value& self, Args& args) {
        // Replaces the old matrix outright; nothing of it is read.
        store(vm, self, box(vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1)), numberArg(vm, args, 2, 0),
                            numberArg(vm, args, 3, 0), numberArg(vm, args, 4, 0)));
        return Value();
    });
    addMethod(vm, proto, "createGradientBox", [](Interpreter& vm, const Value& self, Args& args) {
        const double w = vm.toNumber(arg(args, 0)), h = vm.toNumber(arg(args, 1));
        // The gradient square is centred on the origin, so half the size is added to put the box's
        // corner, not its middle, at the given position. A width of 163.84 gives a scale of 0.1:
        // the square's left edge at -819.2 comes to -81.92, and adding 81.92 brings it to 0. A
        // rotation turns the gradient about the middle of the box.
        store(vm, self, box(w / kGradientSquare, h / kGradientSquare, numberArg(vm, args, 2, 0),
                            numberArg(vm, args, 3, 0) + w / 2, numberArg(vm, args, 4, 0) + h / 2));
        return Value();
    });
}

void installReaders(Interpreter& vm, Object* proto)
{
    addMethod(vm, proto, "clone", [](Interpreter& vm, const Value& self, Args&) {
        Args members;
        // The values are copied without conversion, so a member that is a string or undefined
        // stays so in the clone.
        for (const char* name : kMembers)
            members.push_back(vm.getMember(self, QString::fromLatin1(name)));
        return constructFlash(vm, "geom", "Matrix", members);
    });
    addMethod(vm, proto, "transformPoint", [](Interpreter& vm, const Value& self, Args& args) {
        const Affine m = affineOf(vm, self);
        const QPointF p = pointOf(vm, arg(args, 0));
        return makePoint(vm, QPointF(m.a * p.x() + m.c * p.y() + m.tx, m.b * p.x() + m.d * p.y() + m.ty));
    });
    addMethod(vm, proto, "deltaTransformPoint", [](Interpreter& vm, const Value& self, Args& args) {
        const Affine m = affineOf(vm, self);
        const QPointF p = pointOf(vm, arg(args, 0));
        // Leaves out tx and ty, since a difference between two points does not change when both
        // are moved.
        return makePoint(vm, QPointF(m.a * p.x() + m.c * p.y(), m.b * p.x() + m.d * p.y()));
    });
    addMethod(vm, proto, "toString", [](Interpreter& vm, const Value& self, Args&) {
        QStringList parts;
        for (const char* name : kMembers)
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name), vm.toString(vm.getMember(self, QString::fromLatin1(name))));
        return Value(QStringLiteral("(%1)").arg(parts.join(QStringLiteral(", "))));
    });
}

}  // namespace

Value makeMatrix(Interpreter& vm, const QTransform& m)
{
    // QTransform uses the same convention, with m12 as b and m21 as c. Its projective column has
    // no place in a Matrix and is dropped.
    return constructFlash(vm, "geom", "Matrix",
                          {Value(m.m11()), Value(m.m12()), Value(m.m21()), Value(m.m22()), Value(m.dx()), Value(m.dy())});
}

QTransform matrixOf(Interpreter& vm, const Value& value)
{
    const Affine m = affineOf(vm, value);
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

void installGeomMatrix(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            if (args.empty()) {
                store(vm, self, Affine{});
                return Value();
            }
            // With at least one argument, all six members are set as given and unconverted: new
            // Matrix(2) has a = 2 and the other five undefined, not the identity's values.
            for (size_t i = 0; i < 6; ++i)
                vm.setMember(self, QString::fromLatin1(kMembers[i]), arg(args, i));
            return Value();
        },
        proto);
    packageObject(vm, "geom")->set(QStringLiteral("Matrix"), Value(constructor), DONT_ENUM);
    installChanges(vm, proto);
    installReaders(vm, proto);
}

}  // namespace flash::avm1
