#pragma once

#include "platform/flash/avm1/Interpreter.h"

namespace flash::avm1 {

// BitmapData.hitTest(firstPoint, firstAlphaThreshold, secondObject,
// secondBitmapPoint, secondAlphaThreshold) on `proto`.
void installBitmapHitTest(Interpreter& vm, Object* proto);

}  // namespace flash::avm1
