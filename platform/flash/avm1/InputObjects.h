#pragma once

#include "platform/flash/avm1/Value.h"

#include <QRectF>

#include <optional>

namespace flash {
class DisplayObject;
}

namespace flash::avm1 {

class Interpreter;

// The Key and Mouse objects, with their listeners.
void installInputObjects(Interpreter& vm);
// MovieClip.startDrag and stopDrag.
void installClipDragging(Interpreter& vm);
// Object.registerClass.
void installClassRegistry(Interpreter& vm);

// Starts dragging `clip`; `bounds` in its parent's pixels.
void startDragging(Interpreter& vm, DisplayObject& clip, bool lockCenter, std::optional<QRectF> bounds);
void stopDragging(Interpreter& vm);

// A property seen through the prototype chain without running getters.
Value plainLookup(Object* object, const QString& name);

}  // namespace flash::avm1
