/*
 * Turns pointer, wheel and key input into clip events, button transitions and script handlers.
 * Pointer input updates the position and the button, then looks for the topmost active object and
 * steps a state machine held in m_hovered, m_pressed and each object's `tracking`. A transition
 * first changes what the object shows, then queues its actions on the movie, and
 * runPendingActions() carries them out. Key input goes to the clips and buttons first and to the
 * script's listeners after. The object pointers kept between events are raw, so forget() has to
 * clear them before an object goes away.
 */
#include "platform/flash/player/InputDispatcher.h"

#include "platform/flash/player/HitTesting.h"
#include "platform/flash/player/KeyCodes.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/player/ScriptHost.h"
#include "platform/flash/player/SoundTriggers.h"

#include <algorithm>
#include <functional>
#include <map>

namespace flash {

namespace {

// Clip actions for any of these events make a clip act as a button; see isActive().
constexpr uint32_t kButtonClipEvents = CLIP_PRESS | CLIP_RELEASE | CLIP_RELEASE_OUTSIDE | CLIP_ROLL_OVER
                                       | CLIP_ROLL_OUT | CLIP_DRAG_OVER | CLIP_DRAG_OUT;

struct ConditionEvent {
    const char* method;
    uint32_t clipEvent;
};

// Maps each transition to its script method and clip event. The two direct moves between idle and
// over-down, which menu buttons make, share the drag events of the moves through out-down.
const std::map<uint16_t, ConditionEvent>& conditionEvents()
{
    static const std::map<uint16_t, ConditionEvent> kEvents{
        {BUTTON_IDLE_TO_OVER_UP, {"onRollOver", CLIP_ROLL_OVER}},
        {BUTTON_OVER_UP_TO_IDLE, {"onRollOut", CLIP_ROLL_OUT}},
        {BUTTON_OVER_UP_TO_OVER_DOWN, {"onPress", CLIP_PRESS}},
        {BUTTON_OVER_DOWN_TO_OVER_UP, {"onRelease", CLIP_RELEASE}},
        {BUTTON_OVER_DOWN_TO_OUT_DOWN, {"onDragOut", CLIP_DRAG_OUT}},
        {BUTTON_OUT_DOWN_TO_OVER_DOWN, {"onDragOver", CLIP_DRAG_OVER}},
        {BUTTON_OUT_DOWN_TO_IDLE, {"onReleaseOutside", CLIP_RELEASE_OUTSIDE}},
        {BUTTON_IDLE_TO_OVER_DOWN, {"onDragOver", CLIP_DRAG_OVER}},
        {BUTTON_OVER_DOWN_TO_IDLE, {"onDragOut", CLIP_DRAG_OUT}},
    };
    return kEvents;
}

bool tracksAsMenu(const DisplayObject& object)
{
    const ButtonCharacter* button = object.button();
    return button && button->trackAsMenu;
}

}  // namespace

// ---- the pointer

// A move and a change of the button in one event count as the move first:
// the pointer arrives, then the button goes down or up there.
void InputDispatcher::pointerMoved(QPointF stageTwips, bool buttonDown)
{
    // Compared before m_pointer and m_down are overwritten. An event that repeats the same button
    // state is neither a press nor a release.
    const bool moved = stageTwips != m_pointer;
    const bool pressed = buttonDown && !m_down;
    const bool released = !buttonDown && m_down;
    m_pointer = stageTwips;
    m_movie.beginUpdate();
    if (moved) {
        // The dragged clip moves first, so move handlers already find it in its new place.
        if (m_dragged)
            dragTo(stageTwips);
        notify(CLIP_MOUSE_MOVE, QStringLiteral("onMouseMove"));
        // Runs with the old m_down, so the object under the new position becomes hovered before
        // the press. A jump onto a button with the button going down thus gives roll-over, then
        // press; without this step trackPress() would find nothing hovered and an ordinary button
        // would miss the press.
        if (pressed || released)
            refresh();
    }
    m_down = buttonDown;
    // Stays set while the handlers of this press or release run, and is cleared once they are
    // done.
    m_clicking = pressed || released;
    if (pressed)
        notify(CLIP_MOUSE_DOWN, QStringLiteral("onMouseDown"));
    if (released)
        notify(CLIP_MOUSE_UP, QStringLiteral("onMouseUp"));
    // Needed even when the pointer stood still, since handlers may have moved or removed what lies
    // under it.
    refresh();
    m_clicking = false;
}

void InputDispatcher::wheelTurned(int delta)
{
    if (delta == 0)
        return;
    m_movie.beginUpdate();
    if (ScriptHost* host = m_movie.m_host)
        host->mouseWheel(delta, clipUnder(m_movie.root(), m_pointer));
    m_movie.runPendingActions();
    // The handlers may have scrolled other content under the resting pointer.
    refresh();
}

// The topmost clip showing something at `point`, inside `clip`; null when that is only the root.
DisplayObject* InputDispatcher::clipUnder(DisplayObject& clip, QPointF point)
{
    // Goes backwards because later children lie on top.
    for (auto it = clip.children.rbegin(); it != clip.children.rend(); ++it) {
        DisplayObject& child = **it;
        if (child.removed || !child.visible || child.clipDepth > 0 || !hit::covers(m_movie, child, point))
            continue;
        if (child.isClip()) {
            DisplayObject* inner = clipUnder(child, point);
            // The child is known to show something here; when no clip deeper inside claims the
            // point, the child itself is the answer.
            return inner ? inner : &child;
        }
        // A shape, text or button counts for the clip holding it, unless that is the root.
        return &clip == &m_movie.root() ? nullptr : &clip;
    }
    return nullptr;
}

// Clip actions of `clipEvent`, the method `method` of every clip, then the Mouse listeners.
void InputDispatcher::notify(uint32_t clipEvent, const QString& method)
{
    for (DisplayObject* root : m_movie.stageRoots())
        sendToClips(*root, clipEvent, method, 0);
    // The clips' actions finish before the listeners hear of the event; the second run below
    // handles what the listeners queued.
    m_movie.runPendingActions();
    if (ScriptHost* host = m_movie.m_host)
        host->broadcast(QStringLiteral("Mouse"), method);
    m_movie.runPendingActions();
}

void InputDispatcher::refresh()
{
    // The levels loaded over the movie lie over it.
    DisplayObject* active = nullptr;
    // Searched from the last root down, stopping at the first that has an active object under the
    // pointer.
    const std::vector<DisplayObject*> roots = m_movie.stageRoots();
    for (auto root = roots.rbegin(); root != roots.rend() && !active; ++root)
        if ((*root)->visible)
            active = activeObjectAt(**root, m_pointer);
    track(active);
    m_movie.runPendingActions();
}

// The button state machine of the one object that holds the pointer.
void InputDispatcher::track(DisplayObject* under)
{
    // Removed objects are let go silently, with no roll-out or release.
    if (m_pressed && m_pressed->removed)
        m_pressed = nullptr;
    if (m_hovered && m_hovered->removed)
        m_hovered = nullptr;
    // While an object holds the press, others get no hover; only a menu button passes the press
    // on.
    if (m_pressed)
        trackPressed(*m_pressed, under);
    else if (m_down)
        trackPress(under);
    else
        trackHover(under);
}

// The button is down on `pressed`: released, dragged off and back, or (menus) handed on.
void InputDispatcher::trackPressed(DisplayObject& pressed, DisplayObject* under)
{
    using T = DisplayObject::ButtonTracking;
    if (!m_down) {
        // Released over the object, it gets onRelease and stays hovered; released after being
        // dragged off, it gets onReleaseOutside and goes idle.
        const bool over = pressed.tracking == T::OverDown;
        m_pressed = nullptr;
        // Set before moveTo(), so that a forget() during it is not undone.
        m_hovered = over ? &pressed : nullptr;
        moveTo(pressed, over ? T::OverUp : T::Idle, over ? BUTTON_OVER_DOWN_TO_OVER_UP : BUTTON_OUT_DOWN_TO_IDLE);
    } else if (tracksAsMenu(pressed)) {
        // Menu buttons never enter OutDown: leaving one makes it idle at once, and the press goes
        // to trackPress() in the same pass, where a menu button now under the pointer takes it.
        if (under == &pressed)
            return;
        m_pressed = nullptr;
        moveTo(pressed, T::Idle, BUTTON_OVER_DOWN_TO_IDLE);
        trackPress(under);
    } else if (under == &pressed && pressed.tracking == T::OutDown) {
        moveTo(pressed, T::OverDown, BUTTON_OUT_DOWN_TO_OVER_DOWN);
    } else if (under != &pressed && pressed.tracking == T::OverDown) {
        // m_pressed is kept, so the object can still be told of the pointer's return or of a
        // release outside.
        moveTo(pressed, T::OutDown, BUTTON_OVER_DOWN_TO_OUT_DOWN);
    }
}

// The button is down and nothing holds the press: the hovered object takes
// it; a press begun outside every button holds nothing, though menu buttons
// take it as it passes over them.
void InputDispatcher::trackPress(DisplayObject* under)
{
    using T = DisplayObject::ButtonTracking;
    if (DisplayObject* hovered = m_hovered) {
        m_hovered = nullptr;
        if (under == hovered) {
            m_pressed = hovered;
            moveTo(*hovered, T::OverDown, BUTTON_OVER_UP_TO_OVER_DOWN);
        } else {
            // The hovered object no longer lies under the pointer when the press comes: it rolls
            // out, and nobody takes the press in this pass.
            moveTo(*hovered, T::Idle, BUTTON_OVER_UP_TO_IDLE);
        }
    } else if (under && tracksAsMenu(*under)) {
        m_pressed = under;
        moveTo(*under, T::OverDown, BUTTON_IDLE_TO_OVER_DOWN);
    }
}

// The button is up: the pointer rolls off one object and onto another.
void InputDispatcher::trackHover(DisplayObject* under)
{
    using T = DisplayObject::ButtonTracking;
    if (under == m_hovered)
        return;
    // The old object leaves before the new one is entered, so onRollOut is queued ahead of
    // onRollOver.
    if (DisplayObject* left = m_hovered) {
        m_hovered = nullptr;
        moveTo(*left, T::Idle, BUTTON_OVER_UP_TO_IDLE);
    }
    if (under) {
        m_hovered = under;
        moveTo(*under, T::OverUp, BUTTON_IDLE_TO_OVER_UP);
    }
}

// Every transition goes through here. The new state is set and shown before the actions are
// queued, so handlers find it in place.
void InputDispatcher::moveTo(DisplayObject& object, DisplayObject::ButtonTracking state, uint16_t condition)
{
    object.tracking = state;
    showState(object);
    fire(object, condition);
}

// The transition's button actions, clip actions and handler method.
void InputDispatcher::fire(DisplayObject& object, uint16_t condition)
{
    const auto event = conditionEvents().find(condition);
    if (const ButtonCharacter* button = object.button(); button && object.parent) {
        playButtonSound(object, condition);
        // `conditions` is a bit mask, so one action may serve several transitions. The code runs
        // on the clip holding the button, not on the button.
        for (const ButtonAction& action : button->actions)
            if (action.conditions & condition)
                m_movie.queueActions(*object.parent, action.code);
    }
    if (event == conditionEvents().end())
        return;
    if (object.clipActions)
        m_movie.queueClipEvent(object, event->second.clipEvent, {});
    // Queued behind the clip actions rather than called here, so the handler runs in turn with the
    // other pending actions.
    if (object.scriptObject && m_movie.m_host)
        m_movie.m_queue.push_back({&object, nullptr, QString::fromLatin1(event->second.method), false});
}

// The sound a button has for the transition (DefineButtonSound), if any.
void InputDispatcher::playButtonSound(const DisplayObject& button, uint16_t condition)
{
    // Transitions missing here, such as dragging off and back, play no sound.
    static const std::map<uint16_t, int> kSoundOfTransition{
        {BUTTON_OVER_UP_TO_IDLE, 0}, {BUTTON_IDLE_TO_OVER_UP, 1},
        {BUTTON_OVER_UP_TO_OVER_DOWN, 2}, {BUTTON_OVER_DOWN_TO_OVER_UP, 3}};
    const auto sound = kSoundOfTransition.find(condition);
    if (sound != kSoundOfTransition.end() && m_movie.m_sound)
        m_movie.m_sound->buttonTransition(button, sound->second);
}

// A button shows its up, over or down state; a clip acting as a button goes
// to its "_up", "_over" or "_down" frame when it has one.
void InputDispatcher::showState(DisplayObject& object)
{
    using T = DisplayObject::ButtonTracking;
    const T t = object.tracking;
    if (object.button()) {
        // Idle and OutDown both show the up state, so a pressed button looks released while the
        // pointer is away from it.
        m_movie.setButtonState(object, t == T::OverUp ? ButtonCharacter::Over
                                       : t == T::OverDown ? ButtonCharacter::Down
                                                          : ButtonCharacter::Up);
        return;
    }
    if (!object.timeline)
        return;
    const int frame = object.timeline->frameOfLabel(t == T::OverUp ? QStringLiteral("_over")
                                                    : t == T::OverDown ? QStringLiteral("_down")
                                                                       : QStringLiteral("_up"));
    // A negative frame means the clip lacks the label; it then stays where it is and its playing
    // is left alone.
    if (frame >= 0) {
        m_movie.gotoFrame(object, frame);
        object.playing = false;
    }
}

// Disabling wins over everything that follows, even for a true button. Without a script host,
// default traits are used.
bool InputDispatcher::isActive(DisplayObject& object)
{
    if (object.type == DisplayObject::Type::Graphic)
        return false;
    const PointerTraits traits = m_movie.m_host ? m_movie.m_host->pointerTraits(object) : PointerTraits{};
    if (!traits.enabled)
        return false;
    if (object.button())
        return true;
    if (traits.handlesButtonEvents)
        return true;
    if (object.clipActions)
        for (const ClipAction& action : *object.clipActions)
            if (action.events & kButtonClipEvents)
                return true;
    return false;
}

// The topmost active object under `point`: a button or a clip that handles
// button events; shapes above it do not hide it.
DisplayObject* InputDispatcher::activeObjectAt(DisplayObject& parent, QPointF point)
{
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        DisplayObject& child = **it;
        if (!child.visible || child.clipDepth > 0 || child.removed || child.type == DisplayObject::Type::Graphic)
            continue;
        // An active child is tested as a whole and never searched inside, so a clip that handles
        // button events keeps buttons within it from being found.
        if (isActive(child)) {
            const PointerTraits traits = m_movie.m_host ? m_movie.m_host->pointerTraits(child) : PointerTraits{};
            // A hit area set by the script replaces the child's own content for the test.
            const DisplayObject& area = traits.hitArea ? *traits.hitArea : child;
            if (hit::covers(m_movie, area, point))
                return &child;
            continue;
        }
        if (child.isClip())
            if (DisplayObject* found = activeObjectAt(child, point))
                return found;
    }
    return nullptr;
}

// The holder of a press decides before the hovered object, so the cursor does not change while the
// pointer is dragged off it. Without a script host, any holder gets the hand.
bool InputDispatcher::overHandCursor() const
{
    DisplayObject* holder = m_pressed ? m_pressed : m_hovered;
    if (!holder || !m_movie.m_host)
        return holder != nullptr;
    return m_movie.m_host->pointerTraits(*holder).handCursor;
}

// Clip actions of `clipEvents` and the method `method` on every clip; with
// `keyPress`, also the clip actions waiting for that key.
void InputDispatcher::sendToClips(DisplayObject& parent, uint32_t clipEvents, const QString& method, uint8_t keyPress)
{
    for (const auto& child : parent.children) {
        DisplayObject& object = *child;
        if (object.removed)
            continue;
        if (object.clipActions) {
            m_movie.queueClipEvent(object, clipEvents, {});
            // These actions wait for one particular key, so each is compared with `keyPress` and
            // queued on its own.
            if (keyPress)
                for (const ClipAction& action : *object.clipActions)
                    if ((action.events & CLIP_KEY_PRESS) && action.keyCode == keyPress)
                        m_movie.queueActions(object, action.code);
        }
        // Key events pass an empty method and so queue no handler here; scripts hear of keys
        // through the Key broadcast.
        if (object.isClip() && object.scriptObject && !method.isEmpty() && m_movie.m_host)
            m_movie.m_queue.push_back({&object, nullptr, method, false});
        sendToClips(object, clipEvents, method, keyPress);
    }
}

// Drops the object without firing anything, whichever of the three roles it holds.
void InputDispatcher::forget(const DisplayObject& object)
{
    if (m_hovered == &object)
        m_hovered = nullptr;
    if (m_pressed == &object)
        m_pressed = nullptr;
    if (m_dragged == &object)
        m_dragged = nullptr;
}

// ---- dragging

void InputDispatcher::startDrag(DisplayObject& clip, bool lockCenter, std::optional<QRectF> bounds)
{
    // An object without a parent cannot be dragged, as dragTo() works in the parent's coordinates.
    if (!clip.parent)
        return;
    m_dragged = &clip;
    // Normalized so that left <= right and top <= bottom, which std::clamp requires.
    m_dragBounds = bounds ? std::optional<QRectF>(bounds->normalized()) : std::nullopt;
    m_dragLockCenter = lockCenter;
    // The offset to the pointer is measured at the first dragTo() that succeeds, which may come
    // later than this call.
    m_dragCaught = false;
    // Before the pointer first comes onto the stage the clip waits for it.
    if (m_pointer.x() > -1e8)
        dragTo(m_pointer);
}

void InputDispatcher::stopDrag()
{
    m_dragged = nullptr;
}

void InputDispatcher::dragTo(QPointF point)
{
    DisplayObject& clip = *m_dragged;
    if (clip.removed || !clip.parent) {
        m_dragged = nullptr;
        return;
    }
    bool invertible = false;
    // The clip's matrix is relative to its parent, so the stage point is brought into the parent's
    // coordinates first.
    const QPointF inParent = hit::worldOf(*clip.parent).inverted(&invertible).map(point);
    // A parent scaled to nothing has no inverse; this move is skipped but the drag goes on.
    if (!invertible)
        return;
    if (!m_dragCaught) {
        // Keeps the clip from jumping to the pointer. With the clip at (100, 100) and the pointer
        // at (130, 110) the offset is (-30, -10), so a pointer at (150, 120) puts the clip at
        // (120, 110). With the centre locked the offset is zero and the origin sits on the
        // pointer.
        m_dragOffset = m_dragLockCenter ? QPointF() : QPointF(clip.matrix.dx(), clip.matrix.dy()) - inParent;
        m_dragCaught = true;
    }
    QPointF origin = inParent + m_dragOffset;
    // The bounds limit the clip's origin, not its edges, in the parent's coordinates.
    if (m_dragBounds) {
        origin.setX(std::clamp(origin.x(), m_dragBounds->left(), m_dragBounds->right()));
        origin.setY(std::clamp(origin.y(), m_dragBounds->top(), m_dragBounds->bottom()));
    }
    const QTransform& m = clip.matrix;
    // Only the translation changes; scale, rotation and skew are carried over.
    clip.matrix = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), origin.x(), origin.y());
    clip.transformedByScript = true;
    clip.dropTarget = dropTargetOf(clip);
}

// The slash path of the clip the pointer is over beneath `dragged`: the one
// that holds the topmost object there.
QString InputDispatcher::dropTargetOf(const DisplayObject& dragged)
{
    // A std::function, because the lambda has to call itself.
    std::function<const DisplayObject*(const DisplayObject&)> topmost = [&](const DisplayObject& parent) -> const DisplayObject* {
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
            const DisplayObject& child = **it;
            // Skipping the dragged clip, and with it all it holds, lets the search see what lies
            // beneath it.
            if (&child == &dragged || child.removed || !child.visible || child.clipDepth > 0)
                continue;
            if (child.isClip()) {
                if (const DisplayObject* found = topmost(child))
                    return found;
                if (hit::showsOwnContentAt(m_movie, child, m_pointer))
                    return &child;  // its drawing or attached bitmap
                continue;
            }
            // A button is named itself; any other object stands for the clip that holds it.
            if (hit::covers(m_movie, child, m_pointer))
                return child.button() ? &child : &parent;
        }
        return nullptr;
    };
    const DisplayObject* found = topmost(m_movie.root());
    // The root has no parent, so landing on it gives an empty path, just like landing on nothing.
    return found && found->parent ? found->targetPath() : QString();
}

// ---- the keyboard

void InputDispatcher::keyPressed(int code, char16_t character)
{
    // Codes outside the table are not tracked as held, yet they still become the last key and send
    // events.
    if (code > 0 && code < kKeys) {
        // Key repeat sends further presses while a key is held; only the first flips the toggle.
        if (!m_keysDown.test(static_cast<size_t>(code)))
            m_toggled.flip(static_cast<size_t>(code));
        m_keysDown.set(static_cast<size_t>(code));
    }
    // Set before any handler runs, so that handlers find the key that caused the event.
    m_lastCode = code;
    m_lastAscii = character;
    m_movie.beginUpdate();
    const uint8_t keyPress = keys::keyPressCode(code, character);
    for (DisplayObject* root : m_movie.stageRoots()) {
        sendToClips(*root, CLIP_KEY_DOWN, {}, keyPress);
        // Zero means the key has no key-press code; button actions without a key hold zero too and
        // would all match.
        if (keyPress)
            sendKeyPressToButtons(*root, keyPress);
    }
    m_movie.runPendingActions();
    if (ScriptHost* host = m_movie.m_host)
        host->broadcast(QStringLiteral("Key"), QStringLiteral("onKeyDown"));
    m_movie.runPendingActions();
}

void InputDispatcher::keyReleased(int code, char16_t character)
{
    // Only the held state ends here; the toggle keeps its value until the next press.
    if (code > 0 && code < kKeys)
        m_keysDown.reset(static_cast<size_t>(code));
    m_lastCode = code;
    m_lastAscii = character;
    m_movie.beginUpdate();
    for (DisplayObject* root : m_movie.stageRoots())
        sendToClips(*root, CLIP_KEY_UP, {}, 0);
    m_movie.runPendingActions();
    if (ScriptHost* host = m_movie.m_host)
        host->broadcast(QStringLiteral("Key"), QStringLiteral("onKeyUp"));
    m_movie.runPendingActions();
}

namespace {

// Looks for clip actions on key events and for button actions bound to a key, at any depth below
// `parent`.
bool waitsForKeys(const DisplayObject& parent)
{
    for (const auto& child : parent.children) {
        if (child->clipActions)
            for (const ClipAction& action : *child->clipActions)
                if (action.events & (CLIP_KEY_DOWN | CLIP_KEY_UP | CLIP_KEY_PRESS))
                    return true;
        if (const ButtonCharacter* button = child->button())
            for (const ButtonAction& action : button->actions)
                if (action.keyCode)
                    return true;
        if (waitsForKeys(*child))
            return true;
    }
    return false;
}

}  // namespace

bool InputDispatcher::wantsKeys() const
{
    const std::vector<DisplayObject*> roots = m_movie.stageRoots();
    // A claim answers at once; the display tree is searched only without one.
    return m_keysClaimed || std::any_of(roots.begin(), roots.end(), [](const DisplayObject* root) { return waitsForKeys(*root); });
}

// Lets go of all held keys without sending key-up events; the toggles and the last key stay.
void InputDispatcher::releaseKeys()
{
    m_keysDown.reset();
}

void InputDispatcher::sendKeyPressToButtons(DisplayObject& parent, uint8_t keyPress)
{
    for (const auto& child : parent.children) {
        DisplayObject& object = *child;
        if (object.removed)
            continue;
        // As with pointer transitions, the code runs on the clip holding the button.
        if (const ButtonCharacter* button = object.button(); button && object.parent)
            for (const ButtonAction& action : button->actions)
                if (action.keyCode == keyPress)
                    m_movie.queueActions(*object.parent, action.code);
        sendKeyPressToButtons(object, keyPress);
    }
}

}  // namespace flash
