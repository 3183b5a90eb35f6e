// flash.geom.Transform: a clip's matrix and colour transform as objects, read
// from and written to the clip itself; and MovieClip.transform, which makes one.

#include "platform/flash/avm1/FlashPackages.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/ObjectBounds.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Clip matrices hold their translation in twips, 20 to a pixel, while scripts work in pixels.
constexpr double kTwips = 20.0;
const QString kClip = QStringLiteral("__clip");

// The clip is looked up again on each access instead of keeping a pointer to it, so callers must
// expect null.
DisplayObject* clipOf(Interpreter& vm, const Value& transform)
{
    return vm.displayOf(vm.getMember(transform, kClip));
}

// Only the translation is scaled. The other four factors are ratios and have no unit, so a dx of
// 200 becomes 10 and a scale of 2 stays 2.
QTransform toPixels(const QTransform& twips)
{
    return QTransform(twips.m11(), twips.m12(), twips.m21(), twips.m22(), twips.dx() / kTwips, twips.dy() / kTwips);
}

QTransform toTwips(const QTransform& pixels)
{
    return QTransform(pixels.m11(), pixels.m12(), pixels.m21(), pixels.m22(), pixels.dx() * kTwips, pixels.dy() * kTwips);
}

// QTransform applies the left operand first, so each parent goes on the right as the walk moves
// outward. A clip at dx 100 in a parent scaled by 2 with dx 40 ends at 100 * 2 + 40 = 240; the
// other order would give 140.
QTransform stageMatrixOf(const DisplayObject& clip)
{
    QTransform world;
    for (const DisplayObject* o = &clip; o; o = o->parent)
        world = world * o->matrix;
    return world;
}

// Walks outward like stageMatrixOf, with the clip's own colour transform first and each parent's
// after it.
ColorTransform stageColorOf(const DisplayObject& clip)
{
    ColorTransform cx;
    for (const DisplayObject* o = &clip; o; o = o->parent)
        cx = cx.then(o->colorTransform);
    return cx;
}

bool isFinite(const QTransform& m)
{
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
        if (!std::isfinite(v))
            return false;
    return true;
}

// A getter (and setter) of a Transform that reaches its clip; undefined once the clip is gone.
void clipAccessor(Interpreter& vm, Object* proto, const char* name,
                  std::function<Value(Interpreter&, DisplayObject&)> get,
                  std::function<void(Interpreter&, DisplayObject&, const Value&)> set = {})
{
    NativeFunction setter;
    // Without `set` the setter stays an empty function. With it, a value that is not an object is
    // ignored, as is any write once the clip is gone. The lambdas hold copies of get and set
    // because they outlive this call.
    if (set)
        setter = [set](Interpreter& vm, const Value& self, Args& args) {
            if (DisplayObject* clip = clipOf(vm, self); clip && arg(args, 0).isObject())
                set(vm, *clip, args[0]);
            return Value();
        };
    addAccessor(
        vm, proto, name,
        [get](Interpreter& vm, const Value& self, Args&) {
            DisplayObject* clip = clipOf(vm, self);
            return clip ? get(vm, *clip) : Value();
        },
        setter);
}

// The check comes after the conversion, since multiplying by 20 can itself overflow. One bad
// factor rejects the whole matrix, and the clip then keeps its old one without being marked as
// transformed by script.
void setMatrix(Interpreter& vm, DisplayObject& clip, const Value& matrix)
{
    const QTransform m = toTwips(matrixOf(vm, matrix));
    if (!isFinite(m))
        return;
    clip.matrix = m;
    clip.transformedByScript = true;
}

// Replaces the clip's colour transform outright; it is not combined with the previous one.
void setColorTransform(Interpreter& vm, DisplayObject& clip, const Value& cx)
{
    clip.colorTransform = colorTransformOf(vm, cx);
    clip.transformedByScript = true;
}

}  // namespace

void installTransform(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            // The script value is stored, not the DisplayObject pointer, so clipOf can resolve it
            // later. Without a clip as argument nothing is stored, and the accessors below give
            // undefined.
            if (self.isObject() && vm.displayOf(arg(args, 0)))
                self.object->set(kClip, args[0], DONT_ENUM);
            return Value();
        },
        proto);
    packageObject(vm, "geom")->set(QStringLiteral("Transform"), Value(constructor), DONT_ENUM);

    // The getter hands out a converted copy. Changing a member of the returned matrix does not
    // move the clip; the script has to assign the matrix back, which goes through setMatrix.
    clipAccessor(
        vm, proto, "matrix", [](Interpreter& vm, DisplayObject& clip) { return makeMatrix(vm, toPixels(clip.matrix)); },
        setMatrix);
    clipAccessor(
        vm, proto, "colorTransform",
        [](Interpreter& vm, DisplayObject& clip) { return makeColorTransform(vm, clip.colorTransform); }, setColorTransform);
    // This accessor and the two after it pass no setter, as their values are computed from the
    // clip and its parents.
    clipAccessor(vm, proto, "concatenatedMatrix",
                 [](Interpreter& vm, DisplayObject& clip) { return makeMatrix(vm, toPixels(stageMatrixOf(clip))); });
    clipAccessor(vm, proto, "concatenatedColorTransform",
                 [](Interpreter& vm, DisplayObject& clip) { return makeColorTransform(vm, stageColorOf(clip)); });
    clipAccessor(vm, proto, "pixelBounds", [](Interpreter& vm, DisplayObject& clip) {
        const QRectF twips = paintedBoundsOf(clip, stageMatrixOf(clip));
        // toAlignedRect rounds outward so that partly covered pixels count: 30 to 70 twips is 1.5
        // to 3.5 pixels and gives 1 to 4, a width of 3.
        const QRect pixels = QRectF(twips.topLeft() / kTwips, twips.size() / kTwips).toAlignedRect();
        return makeRectangle(vm, pixels);
    });

    // MovieClip.transform: a new Transform of the clip; assigning one copies its matrix and colours.
    addAccessor(
        vm, vm.prototypes().movieClip, "transform",
        [](Interpreter& vm, const Value& self, Args&) {
            // Each read constructs another Transform, so two reads give different objects that act
            // on the same clip.
            return vm.displayOf(self) ? constructFlash(vm, "geom", "Transform", {self}) : Value();
        },
        [](Interpreter& vm, const Value& self, Args& args) {
            DisplayObject* clip = vm.displayOf(self);
            const Value from = arg(args, 0);
            if (!clip || !from.isObject())
                return Value();
            // The two parts are read as plain members, so any object having them will do, and a
            // part that is missing leaves the clip's own unchanged. Reading from a Transform
            // yields copies, so the clips are not linked afterwards.
            if (const Value m = vm.getMember(from, QStringLiteral("matrix")); m.isObject())
                setMatrix(vm, *clip, m);
            if (const Value cx = vm.getMember(from, QStringLiteral("colorTransform")); cx.isObject())
                setColorTransform(vm, *clip, cx);
            return Value();
        });
}

}  // namespace flash::avm1
