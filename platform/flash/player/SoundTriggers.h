#pragma once

#include <cstdint>

namespace flash {

class DisplayObject;

// What the running movie tells whoever plays its sound: the frames its clips
// enter (their event sounds and stream blocks), button transitions and the
// StopSounds of scripts. The movie decides when; the listener plays.
class SoundTriggers {
public:
    virtual ~SoundTriggers() = default;

    // `clip` shows `frame` now: played on to it, or (`jumped`) reached by a goto or a start.
    virtual void frameEntered(const DisplayObject& clip, int frame, bool jumped) = 0;
    // Button `buttonId` went through a transition that has a sound: 0 over-up to idle,
    // 1 idle to over-up, 2 over-up to over-down, 3 over-down to over-up.
    virtual void buttonTransition(uint16_t buttonId, int transition) = 0;
    virtual void stopAllSounds() = 0;
};

}  // namespace flash
