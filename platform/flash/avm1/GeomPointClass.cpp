// flash.geom.Point: a position with plain x and y members.

#include "platform/flash/avm1/FlashPackages.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Implements flash.geom.Point on script objects whose x and y are the whole state. Calculations
// read them as numbers through pointOf; add, subtract, interpolate and polar return a new object
// through makePoint, while normalize and offset write back into the point with setXY. Distance,
// interpolate and polar are placed on the constructor rather than the prototype, and take all
// their input from the arguments.
QPointF pointOf(Interpreter& vm, const Value& p)
{
    return {numberMember(vm, p, "x"), numberMember(vm, p, "y")};
}

void setXY(Interpreter& vm, const Value& self, double x, double y)
{
    vm.setMember(self, QStringLiteral("x"), Value(x));
    vm.setMember(self, QStringLiteral("y"), Value(y));
}

}  // namespace

Value makePoint(Interpreter& vm, QPointF p)
{
    return constructFlash(vm, "geom", "Point", {Value(p.x()), Value(p.y())});
}

void installGeomPoint(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            // No arguments: the origin; otherwise what is given, missing ones undefined.
            vm.setMember(self, QStringLiteral("x"), args.empty() ? Value(0) : arg(args, 0));
            vm.setMember(self, QStringLiteral("y"), args.empty() ? Value(0) : arg(args, 1));
            return Value();
        },
        proto);
    packageObject(vm, "geom")->set(QStringLiteral("Point"), Value(constructor), DONT_ENUM);

    // No setter is given: the length is worked out from x and y on each read, and normalize is the
    // way to change it.
    addAccessor(vm, proto, "length", [](Interpreter& vm, const Value& self, Args&) {
        const QPointF p = pointOf(vm, self);
        return Value(std::hypot(p.x(), p.y()));
    });
    addMethod(vm, proto, "add", [](Interpreter& vm, const Value& self, Args& args) {
        return makePoint(vm, pointOf(vm, self) + pointOf(vm, arg(args, 0)));
    });
    addMethod(vm, proto, "subtract", [](Interpreter& vm, const Value& self, Args& args) {
        return makePoint(vm, pointOf(vm, self) - pointOf(vm, arg(args, 0)));
    });
    addMethod(vm, proto, "clone", [](Interpreter& vm, const Value& self, Args&) {
        // Passes the raw members on, so a value that is not a number is kept as it is.
        return constructFlash(vm, "geom", "Point",
                              {vm.getMember(self, QStringLiteral("x")), vm.getMember(self, QStringLiteral("y"))});
    });
    addMethod(vm, proto, "equals", [](Interpreter& vm, const Value& self, Args& args) {
        const Value other = arg(args, 0);
        // The class is tested first, so a plain object with the same x and y is not equal. A NaN
        // coordinate makes the result false even for a point compared with itself.
        return Value(isFlashInstance(vm, other, "geom", "Point")
                     && numberMember(vm, self, "x") == numberMember(vm, other, "x")
                     && numberMember(vm, self, "y") == numberMember(vm, other, "y"));
    });
    addMethod(vm, proto, "normalize", [](Interpreter& vm, const Value& self, Args& args) {
        const QPointF p = pointOf(vm, self);
        const double length = std::hypot(p.x(), p.y());
        // A point at the origin has no direction to keep and stays unchanged, which also avoids
        // dividing by zero. A NaN length fails this test too.
        if (length > 0) {
            // The point (3, 4) has length 5; normalize(10) gives a scale of 2 and leaves (6, 8). A
            // negative argument turns the point to the opposite side of the origin.
            const double scale = vm.toNumber(arg(args, 0)) / length;
            setXY(vm, self, p.x() * scale, p.y() * scale);
        }
        return Value();
    });
    addMethod(vm, proto, "offset", [](Interpreter& vm, const Value& self, Args& args) {
        const QPointF p = pointOf(vm, self);
        setXY(vm, self, p.x() + vm.toNumber(arg(args, 0)), p.y() + vm.toNumber(arg(args, 1)));
        return Value();
    });
    addMethod(vm, proto, "toString", [](Interpreter& vm, const Value& self, Args&) {
        // Both texts go to one arg call, which fills the two places in a single pass, so a percent
        // sequence inside the first text is not taken for a place marker.
        return Value(QStringLiteral("(x=%1, y=%2)")
                         .arg(vm.toString(vm.getMember(self, QStringLiteral("x"))),
                              vm.toString(vm.getMember(self, QStringLiteral("y")))));
    });

    addMethod(vm, constructor, "distance", [](Interpreter& vm, const Value&, Args& args) {
        const QPointF d = pointOf(vm, arg(args, 0)) - pointOf(vm, arg(args, 1));
        return Value(std::hypot(d.x(), d.y()));
    });
    addMethod(vm, constructor, "interpolate", [](Interpreter& vm, const Value&, Args& args) {
        // f = 1 gives the first point, f = 0 the second.
        const QPointF a = pointOf(vm, arg(args, 0)), b = pointOf(vm, arg(args, 1));
        // The fraction is not clamped, so values outside 0 to 1 go past the ends. From (8, 0) and
        // (0, 4), f = 0.25 gives (0 + 8 * 0.25, 4 - 4 * 0.25) = (2, 3).
        const double f = vm.toNumber(arg(args, 2));
        return makePoint(vm, b + (a - b) * f);
    });
    addMethod(vm, constructor, "polar", [](Interpreter& vm, const Value&, Args& args) {
        const double length = vm.toNumber(arg(args, 0)), angle = vm.toNumber(arg(args, 1));
        // The angle is in radians, as std::cos and std::sin take it.
        return makePoint(vm, QPointF(length * std::cos(angle), length * std::sin(angle)));
    });
}

}  // namespace flash::avm1
