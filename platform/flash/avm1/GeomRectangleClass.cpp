// flash.geom.Rectangle: plain x, y, width and height, and the edges and
// corners computed from them.

#include "platform/flash/avm1/FlashPackages.h"

#include <algorithm>

namespace flash::avm1 {

namespace {

// The four members as numbers; QRectF would normalise a negative size away.
struct Box {
    // The far edges are derived and not stored, so a change to x alone moves the right edge along
    // with it. Sizes may be negative or NaN and are kept that way.
    double x, y, w, h;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    // Written as negated comparisons so that a NaN size counts as empty; w <= 0 would be false for
    // NaN.
    bool isEmpty() const { return !(w > 0) || !(h > 0); }
};

Box boxOf(Interpreter& vm, const Value& r)
{
    return {numberMember(vm, r, "x"), numberMember(vm, r, "y"), numberMember(vm, r, "width"), numberMember(vm, r, "height")};
}

void setBox(Interpreter& vm, const Value& self, const Box& b)
{
    vm.setMember(self, QStringLiteral("x"), Value(b.x));
    vm.setMember(self, QStringLiteral("y"), Value(b.y));
    vm.setMember(self, QStringLiteral("width"), Value(b.w));
    vm.setMember(self, QStringLiteral("height"), Value(b.h));
}

// Writes a single member, leaving the other three with whatever values the script gave them, even
// ones that are not numbers.
void setMember(Interpreter& vm, const Value& self, const char* name, double value)
{
    vm.setMember(self, QString::fromLatin1(name), Value(value));
}

Value makeBox(Interpreter& vm, const Box& b)
{
    return constructFlash(vm, "geom", "Rectangle", {Value(b.x), Value(b.y), Value(b.w), Value(b.h)});
}

QPointF pointOf(Interpreter& vm, const Value& p)
{
    return {numberMember(vm, p, "x"), numberMember(vm, p, "y")};
}

bool contains(const Box& b, double x, double y)
{
    // The left and top edges belong to the box, the right and bottom ones do not, so a point on
    // the border shared by two adjoining boxes is in just one of them. A box at 0, 0 sized 10 by
    // 10 holds (0, 0) but not (10, 5). An empty box holds no point.
    return x >= b.x && y >= b.y && x < b.right() && y < b.bottom();
}

Box intersection(const Box& a, const Box& b)
{
    const double left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const double right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    // Boxes that are apart or only touch give the zero box: spans 0 to 10 and 10 to 20 yield left
    // = 10 and right = 10, which fails the test. Spans 0 to 10 and 5 to 20 yield 5 to 10, a width
    // of 5. The negated form also takes this path when a computed edge is NaN.
    if (!(left < right) || !(top < bottom))
        return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

// Each accessor is computed from the four plain members. Setting left, top or topLeft holds the
// opposite edges still by changing the size as well; setting right, bottom or bottomRight changes
// the size alone.
void installEdges(Interpreter& vm, Object* proto)
{
    addAccessor(
        vm, proto, "left", [](Interpreter& vm, const Value& self, Args&) { return Value(boxOf(vm, self).x); },
        [](Interpreter& vm, const Value& self, Args& args) {
            const Box b = boxOf(vm, self);
            const double left = vm.toNumber(arg(args, 0));
            // Keeps the right edge in place, using the x read before either write. With x = 10 and
            // width = 20, setting left to 15 gives width = 20 + 10 - 15 = 15, and the right edge
            // stays at 30.
            setMember(vm, self, "width", b.w + b.x - left);
            setMember(vm, self, "x", left);
            return Value();
        });
    addAccessor(
        vm, proto, "top", [](Interpreter& vm, const Value& self, Args&) { return Value(boxOf(vm, self).y); },
        [](Interpreter& vm, const Value& self, Args& args) {
            const Box b = boxOf(vm, self);
            const double top = vm.toNumber(arg(args, 0));
            // The same for the vertical direction: the bottom edge stays where it was.
            setMember(vm, self, "height", b.h + b.y - top);
            setMember(vm, self, "y", top);
            return Value();
        });
    addAccessor(
        vm, proto, "right", [](Interpreter& vm, const Value& self, Args&) { return Value(boxOf(vm, self).right()); },
        [](Interpreter& vm, const Value& self, Args& args) {
            // x stays, so a value to the left of it gives a negative width. That is stored as it
            // is, and isEmpty then reports true.
            setMember(vm, self, "width", vm.toNumber(arg(args, 0)) - boxOf(vm, self).x);
            return Value();
        });
    addAccessor(
        vm, proto, "bottom", [](Interpreter& vm, const Value& self, Args&) { return Value(boxOf(vm, self).bottom()); },
        [](Interpreter& vm, const Value& self, Args& args) {
            setMember(vm, self, "height", vm.toNumber(arg(args, 0)) - boxOf(vm, self).y);
            return Value();
        });
    addAccessor(
        vm, proto, "size",
        [](Interpreter& vm, const Value& self, Args&) {
            const Box b = boxOf(vm, self);
            return makePoint(vm, QPointF(b.w, b.h));
        },
        [](Interpreter& vm, const Value& self, Args& args) {
            // The point's x is taken as the width and its y as the height; the position is not
            // touched.
            const QPointF size = pointOf(vm, arg(args, 0));
            setMember(vm, self, "width", size.x());
            setMember(vm, self, "height", size.y());
            return Value();
        });
    addAccessor(
        vm, proto, "topLeft",
        [](Interpreter& vm, const Value& self, Args&) {
            const Box b = boxOf(vm, self);
            return makePoint(vm, QPointF(b.x, b.y));
        },
        [](Interpreter& vm, const Value& self, Args& args) {
            const Box b = boxOf(vm, self);
            const QPointF p = pointOf(vm, arg(args, 0));
            // The bottom right corner stays. From x = 10, y = 10 and a size of 20 by 20, setting
            // (0, 5) gives width = 20 + 10 - 0 = 30 and height = 20 + 10 - 5 = 25, with the corner
            // still at (30, 30).
            setBox(vm, self, {p.x(), p.y(), b.w + b.x - p.x(), b.h + b.y - p.y()});
            return Value();
        });
    addAccessor(
        vm, proto, "bottomRight",
        [](Interpreter& vm, const Value& self, Args&) {
            const Box b = boxOf(vm, self);
            return makePoint(vm, QPointF(b.right(), b.bottom()));
        },
        [](Interpreter& vm, const Value& self, Args& args) {
            const Box b = boxOf(vm, self);
            const QPointF p = pointOf(vm, arg(args, 0));
            // The top left corner stays, and a point above or left of it gives a negative size.
            setMember(vm, self, "width", p.x() - b.x);
            setMember(vm, self, "height", p.y() - b.y);
            return Value();
        });
}

void installTests(Interpreter& vm, Object* proto)
{
    addMethod(vm, proto, "contains", [](Interpreter& vm, const Value& self, Args& args) {
        return Value(contains(boxOf(vm, self), vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1))));
    });
    addMethod(vm, proto, "containsPoint", [](Interpreter& vm, const Value& self, Args& args) {
        const QPointF p = pointOf(vm, arg(args, 0));
        return Value(contains(boxOf(vm, self), p.x(), p.y()));
    });
    addMethod(vm, proto, "containsRectangle", [](Interpreter& vm, const Value& self, Args& args) {
        const Box a = boxOf(vm, self), b = boxOf(vm, arg(args, 0));
        // Shared edges are allowed here, so a rectangle contains itself. An empty one gets no
        // special case: a zero-sized box at (10, 10) counts as inside a 10 by 10 box at the
        // origin, though contains is false for that same point.
        return Value(b.x >= a.x && b.y >= a.y && b.right() <= a.right() && b.bottom() <= a.bottom());
    });
    addMethod(vm, proto, "intersects", [](Interpreter& vm, const Value& self, Args& args) {
        // Relies on intersection returning the zero box for no overlap, so rectangles that only
        // touch do not intersect.
        return Value(!intersection(boxOf(vm, self), boxOf(vm, arg(args, 0))).isEmpty());
    });
    addMethod(vm, proto, "isEmpty", [](Interpreter& vm, const Value& self, Args&) { return Value(boxOf(vm, self).isEmpty()); });
    addMethod(vm, proto, "equals", [](Interpreter& vm, const Value& self, Args& args) {
        const Value other = arg(args, 0);
        // A plain object with the same four members is not equal, and its members are not read.
        if (!isFlashInstance(vm, other, "geom", "Rectangle"))
            return Value(false);
        const Box a = boxOf(vm, self), b = boxOf(vm, other);
        return Value(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h);
    });
}

void installChanges(Interpreter& vm, Object* proto)
{
    addMethod(vm, proto, "intersection", [](Interpreter& vm, const Value& self, Args& args) {
        return makeBox(vm, intersection(boxOf(vm, self), boxOf(vm, arg(args, 0))));
    });
    addMethod(vm, proto, "union", [](Interpreter& vm, const Value& self, Args& args) {
        const Box a = boxOf(vm, self), b = boxOf(vm, arg(args, 0));
        // An empty rectangle is left out, or its position would stretch the result: a zero box at
        // the origin joined with a 10 by 10 box at (50, 50) gives just the latter. When both are
        // empty, the argument's box is returned.
        if (a.isEmpty())
            return makeBox(vm, b);
        if (b.isEmpty())
            return makeBox(vm, a);
        const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
        // The result also covers the gap between the two: spans 0 to 10 and 30 to 40 give a width
        // of 40.
        return makeBox(vm, {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top});
    });
    const auto inflate = [](Interpreter& vm, const Value& self, double dx, double dy) {
        const Box b = boxOf(vm, self);
        // Each side moves by dx or dy, so the size grows by twice that and the centre stays. An x
        // of 10 and width of 20 inflated by 5 become 5 and 30. Negative amounts shrink, and
        // nothing stops the size from going below zero.
        setBox(vm, self, {b.x - dx, b.y - dy, b.w + 2 * dx, b.h + 2 * dy});
    };
    // The helper is captured by value because the native function is called after installChanges
    // has returned.
    addMethod(vm, proto, "inflate", [inflate](Interpreter& vm, const Value& self, Args& args) {
        inflate(vm, self, vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1)));
        return Value();
    });
    addMethod(vm, proto, "inflatePoint", [inflate](Interpreter& vm, const Value& self, Args& args) {
        const QPointF p = pointOf(vm, arg(args, 0));
        inflate(vm, self, p.x(), p.y());
        return Value();
    });
    const auto offset = [](Interpreter& vm, const Value& self, double dx, double dy) {
        const Box b = boxOf(vm, self);
        // Only the position is written, so width and height keep their raw values, whereas inflate
        // rewrites all four as numbers.
        setMember(vm, self, "x", b.x + dx);
        setMember(vm, self, "y", b.y + dy);
    };
    addMethod(vm, proto, "offset", [offset](Interpreter& vm, const Value& self, Args& args) {
        offset(vm, self, vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1)));
        return Value();
    });
    addMethod(vm, proto, "offsetPoint", [offset](Interpreter& vm, const Value& self, Args& args) {
        const QPointF p = pointOf(vm, arg(args, 0));
        offset(vm, self, p.x(), p.y());
        return Value();
    });
    addMethod(vm, proto, "setEmpty", [](Interpreter& vm, const Value& self, Args&) {
        // The position is reset along with the size, so the old corner is lost.
        setBox(vm, self, {0, 0, 0, 0});
        return Value();
    });
    addMethod(vm, proto, "clone", [](Interpreter& vm, const Value& self, Args&) {
        Args members;
        // The raw values are passed on in the constructor's argument order, x, y, width, height;
        // another order would swap members in the clone.
        for (const char* name : {"x", "y", "width", "height"})
            members.push_back(vm.getMember(self, QString::fromLatin1(name)));
        return constructFlash(vm, "geom", "Rectangle", members);
    });
    addMethod(vm, proto, "toString", [](Interpreter& vm, const Value& self, Args&) {
        // Converts the raw member to text, so an undefined width is shown as the interpreter
        // writes undefined and not as a number.
        const auto text = [&](const char* name) { return vm.toString(vm.getMember(self, QString::fromLatin1(name))); };
        return Value(QStringLiteral("(x=%1, y=%2, w=%3, h=%4)").arg(text("x"), text("y"), text("width"), text("height")));
    });
}

}  // namespace

Value makeRectangle(Interpreter& vm, const QRectF& r)
{
    return makeBox(vm, {r.x(), r.y(), r.width(), r.height()});
}

QRectF rectangleOf(Interpreter& vm, const Value& r)
{
    const Box b = boxOf(vm, r);
    return {b.x, b.y, b.w, b.h};
}

void installGeomRectangle(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            const char* const names[] = {"x", "y", "width", "height"};
            // With no arguments all four are 0. Once one is given, the missing ones are undefined:
            // new Rectangle(5) has x = 5 and no usable size.
            for (size_t i = 0; i < 4; ++i)
                vm.setMember(self, QString::fromLatin1(names[i]), args.empty() ? Value(0) : arg(args, i));
            return Value();
        },
        proto);
    packageObject(vm, "geom")->set(QStringLiteral("Rectangle"), Value(constructor), DONT_ENUM);
    // The constructor was made with this prototype object, so it is filled in place and must not
    // be replaced by another one here.
    installEdges(vm, proto);
    installTests(vm, proto);
    installChanges(vm, proto);
}

}  // namespace flash::avm1
