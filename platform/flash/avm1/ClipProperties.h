#pragma once

#include "platform/flash/avm1/Value.h"
#include "platform/flash/player/DisplayObject.h"

namespace flash::avm1 {

class Interpreter;

// The underscore properties of clips and buttons (_x, _alpha, _currentframe, ...).
bool getClipProperty(Interpreter& vm, DisplayObject& object, const QString& name, Value& out);
// False when `name` is no such property (the value is then an ordinary variable).
bool setClipProperty(Interpreter& vm, DisplayObject& object, const QString& name, const Value& value);
// The name of property `index` of GetProperty/SetProperty, or "" when unknown.
QString propertyName(int index);
// "_level0.a.b" as _target, in dot form.
QString targetOf(const DisplayObject& object);
// "/a/b" as TargetPath reports in slash form.
QString slashPathOf(const DisplayObject& object);
// What _root means in `from`: its level's root clip, or the nearest clip
// holding it with _lockroot set; level 0's root when there is no clip.
DisplayObject* rootOf(Interpreter& vm, DisplayObject* from);
// The root clip of "_levelN" (any case), or null: when `name` names no level, or one with nothing loaded.
DisplayObject* levelNamed(Interpreter& vm, const QString& name);
// A clip from a path: "/a/b", "a/b", "../b", "_root.a", "_parent._parent", "_level0", "this".
DisplayObject* resolvePath(Interpreter& vm, const QString& path, DisplayObject* base);

}  // namespace flash::avm1
