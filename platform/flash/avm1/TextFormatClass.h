#pragma once

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/TextFormat.h"

namespace flash::avm1 {

// TextFormat objects: what scripts set on them, and new ones made from a
// field's format (members a stretch does not share are null).
TextFormat textFormatOf(Interpreter& vm, const Value& object);
Object* newTextFormatObject(Interpreter& vm, const TextFormat& format);

void installTextFormat(Interpreter& vm);

}  // namespace flash::avm1
