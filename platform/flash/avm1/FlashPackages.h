#pragma once

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/swf/ColorTransform.h"
#include "platform/flash/swf/DisplayEffects.h"

#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

namespace flash::avm1 {

// The classes of the flash.geom, flash.display and flash.filters packages,
// and the helpers they share: each makes its objects through the class the
// script sees, so a script's changes to a prototype reach them.

using Args = std::vector<Value>;

void installGeomPoint(Interpreter& vm);
void installGeomRectangle(Interpreter& vm);
void installGeomMatrix(Interpreter& vm);
void installColorTransform(Interpreter& vm);
void installTransform(Interpreter& vm);
void installBitmapData(Interpreter& vm);
void installFilters(Interpreter& vm);
void installClipEffects(Interpreter& vm);

// _global.flash.`package`, made when missing.
Object* packageObject(Interpreter& vm, const char* package);
// new flash.`package`.`className`(args); undefined when a script took the class away.
Value constructFlash(Interpreter& vm, const char* package, const char* className, Args args);
// Whether `value` is an instance of flash.`package`.`className`.
bool isFlashInstance(Interpreter& vm, const Value& value, const char* package, const char* className);

Value arg(const Args& args, size_t i);
// A member read as a number (NaN when it is none).
double numberMember(Interpreter& vm, const Value& object, const char* name);
void addMethod(Interpreter& vm, Object* on, const char* name, NativeFunction f);
// A property read and written through native functions (as addProperty makes).
void addAccessor(Interpreter& vm, Object* on, const char* name, NativeFunction get, NativeFunction set = {});

Value makePoint(Interpreter& vm, QPointF p);
Value makeRectangle(Interpreter& vm, const QRectF& r);
QRectF rectangleOf(Interpreter& vm, const Value& r);
// Matrices in stage pixels (a display object's matrix moves in twips).
Value makeMatrix(Interpreter& vm, const QTransform& m);
QTransform matrixOf(Interpreter& vm, const Value& m);
Value makeColorTransform(Interpreter& vm, const ColorTransform& cx);
ColorTransform colorTransformOf(Interpreter& vm, const Value& cx);
// A filter object of the class for `filter`'s kind, and back (nullopt for anything else).
Value makeFilter(Interpreter& vm, const Filter& filter);
std::optional<Filter> filterOf(Interpreter& vm, const Value& object);
// A blend mode by name ("multiply") or number (3); nullopt for neither.
std::optional<BlendMode> blendModeNamed(Interpreter& vm, const Value& value);

}  // namespace flash::avm1
