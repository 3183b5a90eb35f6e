// MovieClip.startDrag and stopDrag; the StartDrag and EndDrag actions come here too.

#include "platform/flash/avm1/InputObjects.h"
#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"

namespace flash::avm1 {

// Scripts give the bounds in pixels, while the input side gets them in twips, 20 to the pixel.
// Scaling both corners scales position and size together: a box from (10, 20) to (110, 70) becomes
// one from (200, 400) to (2200, 1400). Without bounds the empty optional is passed on as it is.
void startDragging(Interpreter& vm, DisplayObject& clip, bool lockCenter, std::optional<QRectF> bounds)
{
    if (bounds)
        bounds = QRectF(bounds->topLeft() * 20.0, bounds->bottomRight() * 20.0);
    vm.movie().input().startDrag(clip, lockCenter, bounds);
}

void stopDragging(Interpreter& vm)
{
    vm.movie().input().stopDrag();
}

void installClipDragging(Interpreter& vm)
{
    Object* proto = vm.prototypes().movieClip;
    proto->set(QStringLiteral("startDrag"),
               Value(vm.newFunction([](Interpreter& vm, const Value& self, std::vector<Value>& args) {
                   DisplayObject* clip = vm.displayOf(self);
                   // Called on something that is not a display object, startDrag does nothing and
                   // returns an empty value.
                   if (!clip)
                       return Value();
                   const bool lockCenter = !args.empty() && vm.toBoolean(args[0]);
                   std::optional<QRectF> bounds;
                   // The box counts only when its left, top, right and bottom all follow the lock
                   // flag; with two to four arguments the drag starts without bounds.
                   if (args.size() >= 5)
                       bounds = QRectF(QPointF(vm.toNumber(args[1]), vm.toNumber(args[2])),
                                       QPointF(vm.toNumber(args[3]), vm.toNumber(args[4])));
                   startDragging(vm, *clip, lockCenter, bounds);
                   return Value();
               })),
               DONT_ENUM);
    proto->set(QStringLiteral("stopDrag"), Value(vm.newFunction([](Interpreter& vm, const Value&, std::vector<Value>&) {
                   stopDragging(vm);
                   return Value();
               })),
               DONT_ENUM);
}

}  // namespace flash::avm1
