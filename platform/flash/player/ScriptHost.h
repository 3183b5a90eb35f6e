#pragma once

#include "platform/flash/swf/ClipActions.h"

#include <QString>

namespace flash {

class DisplayObject;

// How a clip or a button takes part in the pointer's events, as its scripts set it.
struct PointerTraits {
    bool handlesButtonEvents = false;  // a clip with onPress, onRelease, ... acts as a button
    bool enabled = true;
    bool handCursor = true;            // useHandCursor
    DisplayObject* hitArea = nullptr;  // a clip's hitArea
};

// What the running movie asks of the script interpreter. The movie decides
// when scripts run (the order of a tick, gotos, events); the host runs them.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Runs a block of actions with `target` as the clip they belong to.
    virtual void runActions(DisplayObject& target, const ActionBlock& code) = 0;
    // Calls the event method `name` ("onEnterFrame", "onLoad", ...) of the
    // object's script object, when it has one.
    virtual void callEventMethod(DisplayObject& target, const QString& name) = 0;
    // A named object joined the stage, or left it (its script object forgets it).
    virtual void objectPlaced(DisplayObject& object) = 0;
    virtual void objectRemoved(DisplayObject& object) = 0;
    // A movie was loaded into `clip` or unloaded from it: what scripts gave the clip is gone.
    virtual void contentReplaced(DisplayObject& clip) { (void)clip; }
    virtual PointerTraits pointerTraits(DisplayObject&) { return {}; }
    // Calls `event` ("onMouseDown", "onKeyUp", ...) on the listeners of the
    // script object `source` ("Mouse", "Key").
    virtual void broadcast(const QString& /*source*/, const QString& /*event*/) {}
    // The mouse wheel turned by `delta` over `under` (the topmost clip there, or null).
    virtual void mouseWheel(int delta, DisplayObject* under) { (void)delta; (void)under; }
    // Runs the constructor of the class registered for the clip's symbol, if any.
    virtual void constructClip(DisplayObject&) {}
    // Nothing is queued or running: a good moment to free what scripts no longer reach.
    virtual void settled() {}
    // The movie's clock moved on to `clockMs`: timers due by then run.
    virtual void timePassed(double clockMs) { (void)clockMs; }
    // A person typed into a text field; the focus moved from one object to another (either may be null).
    virtual void textEdited(DisplayObject& field) { (void)field; }
    virtual void focusChanged(DisplayObject* from, DisplayObject* to) { (void)from; (void)to; }
};

}  // namespace flash
