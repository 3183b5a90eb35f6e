#pragma once

#include "platform/flash/player/DisplayObject.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <bitset>
#include <cstdint>
#include <optional>

namespace flash {

class RunningMovie;

// The mouse and the keyboard as the running movie sees them. The pointer
// belongs to one object at a time: the topmost active button, or clip that
// handles button events, under it; that object goes through the button
// states (roll over, press, release, drag out and over, release outside)
// and its handlers run. Clip actions and the Mouse and Key listeners hear
// every press, release, move and key. A clip being dragged follows the
// pointer, and learns what it is over (_droptarget).
class InputDispatcher {
public:
    explicit InputDispatcher(RunningMovie& movie) : m_movie(movie) {}

    // The pointer at `stageTwips`, the left button down or up.
    void pointerMoved(QPointF stageTwips, bool buttonDown);
    // A key went down or up: its code (see KeyCodes.h) and the character it types (0: none).
    void keyPressed(int code, char16_t character);
    void keyReleased(int code, char16_t character);
    // The mouse wheel turned by `delta` lines (up is positive) with the pointer where it is.
    void wheelTurned(int delta);
    // The keyboard went elsewhere: every key held counts as released.
    void releaseKeys();
    // The stage changed under a still pointer (a frame was played).
    void refresh();
    // An object is about to be freed.
    void forget(const DisplayObject& object);

    QPointF pointer() const { return m_pointer; }
    bool buttonDown() const { return m_down; }
    // Whether the scripts running now answer the person's press or release of the button.
    bool handlingClick() const { return m_clicking; }
    bool isKeyDown(int code) const { return code >= 0 && code < kKeys && m_keysDown.test(static_cast<size_t>(code)); }
    bool isToggled(int code) const { return code >= 0 && code < kKeys && m_toggled.test(static_cast<size_t>(code)); }
    int lastKeyCode() const { return m_lastCode; }
    // Scripts read the keyboard (the Key object): the movie wants plain keys
    // before the player's shortcuts while it has the focus.
    void claimKeys() { m_keysClaimed = true; }
    // Whether the movie listens for keys: its scripts read them, or clip
    // actions or button conditions wait for them.
    bool wantsKeys() const;
    int lastAscii() const { return m_lastAscii; }

    // The pointer shows a hand: it is over an active button that wants one.
    bool overHandCursor() const;
    // Mouse.hide and Mouse.show.
    void setPointerHidden(bool hidden) { m_pointerHidden = hidden; }
    bool pointerHidden() const { return m_pointerHidden; }

    // startDrag: `clip` follows the pointer, by its origin (`lockCenter`) or
    // where it was caught, kept inside `bounds` (in its parent's twips).
    void startDrag(DisplayObject& clip, bool lockCenter, std::optional<QRectF> bounds);
    void stopDrag();
    DisplayObject* dragged() const { return m_dragged; }

private:
    static constexpr int kKeys = 256;

    void notify(uint32_t clipEvent, const QString& method);
    DisplayObject* activeObjectAt(DisplayObject& parent, QPointF point);
    DisplayObject* clipUnder(DisplayObject& clip, QPointF point);
    bool isActive(DisplayObject& object);
    void track(DisplayObject* under);
    void trackPressed(DisplayObject& pressed, DisplayObject* under);
    void trackPress(DisplayObject* under);
    void trackHover(DisplayObject* under);
    void moveTo(DisplayObject& object, DisplayObject::ButtonTracking state, uint16_t condition);
    void fire(DisplayObject& object, uint16_t condition);
    void showState(DisplayObject& object);
    void playButtonSound(const DisplayObject& button, uint16_t condition);
    void dragTo(QPointF point);
    QString dropTargetOf(const DisplayObject& dragged);
    void sendToClips(DisplayObject& parent, uint32_t clipEvents, const QString& method, uint8_t keyPress);
    void sendKeyPressToButtons(DisplayObject& parent, uint8_t keyPress);

    RunningMovie& m_movie;
    QPointF m_pointer{-1e9, -1e9};
    bool m_down = false;
    bool m_clicking = false;
    DisplayObject* m_hovered = nullptr;  // holds the pointer, button up
    DisplayObject* m_pressed = nullptr;  // took the press, button still down
    bool m_pointerHidden = false;

    DisplayObject* m_dragged = nullptr;
    QPointF m_dragOffset;
    bool m_dragCaught = false;  // the offset is known (the pointer was on the stage)
    bool m_dragLockCenter = false;
    std::optional<QRectF> m_dragBounds;

    std::bitset<kKeys> m_keysDown;
    std::bitset<kKeys> m_toggled;
    int m_lastCode = 0;
    int m_lastAscii = 0;
    bool m_keysClaimed = false;
};

}  // namespace flash
