#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace flash {

class CharacterDictionary;
class DisplayObject;

// Where a sound id is looked up: the dictionary of the movie loaded or
// imported into the movie that defines the sound, or null for the movie's
// own. A clip's timeline and buttons name the sounds of its `characters`.
using SoundLibrary = std::shared_ptr<CharacterDictionary>;

// How a Sound object of a script sends the sounds of a clip to the speakers:
// a volume and the share of each channel that goes left and right, in per cent.
struct SoundTransform {
    double volume = 100;
    double leftToLeft = 100;
    double leftToRight = 0;
    double rightToRight = 100;
    double rightToLeft = 0;

    // -100 (left only) .. 100 (right only): setting it turns the other channel down.
    double pan() const { return leftToLeft != 100 ? 100 - leftToLeft : rightToRight - 100; }
    void setPan(double pan)
    {
        leftToLeft = pan > 0 ? 100 - pan : 100;
        rightToRight = pan < 0 ? 100 + pan : 100;
        leftToRight = rightToLeft = 0;
    }
};

// What the running movie tells whoever plays its sound: the frames its clips
// enter (their event sounds and stream blocks), button transitions and the
// StopSounds of scripts. The movie decides when; the listener plays. The
// sounds of a clip come from its own movie's library (see SoundLibrary).
class SoundTriggers {
public:
    virtual ~SoundTriggers() = default;

    // `clip` shows `frame` now: played on to it, or (`jumped`) reached by a goto or a start.
    virtual void frameEntered(const DisplayObject& clip, int frame, bool jumped) = 0;
    // `button` went through a transition that has a sound: 0 over-up to idle,
    // 1 idle to over-up, 2 over-up to over-down, 3 over-down to over-up.
    virtual void buttonTransition(const DisplayObject& button, int transition) = 0;
    virtual void stopAllSounds() = 0;
    // A tick of the movie is over: clips that stopped stop their streams.
    virtual void ticked() = 0;
    // `clip` leaves the movie for good (its children are told first).
    virtual void clipRemoved(const DisplayObject& clip) = 0;

    // Sound objects of scripts. A null `clip` stands for the whole movie.
    // Starts sound `soundId` of `library` in `clip` at `offsetSeconds`, `loops`
    // times; the voice's number, or 0 when there is no such sound.
    virtual uint64_t startScriptSound(const DisplayObject* clip, const SoundLibrary& library, uint16_t soundId,
                                      double offsetSeconds, int loops) = 0;
    // Stops the sounds started in `clip` (any clip when null), only sound `soundId` of `library` unless it is 0.
    virtual void stopScriptSounds(const DisplayObject* clip, const SoundLibrary& library, uint16_t soundId) = 0;
    virtual void setSoundTransform(const DisplayObject* clip, const SoundTransform& transform) = 0;
    virtual SoundTransform soundTransform(const DisplayObject* clip) = 0;
    // Where in its sound voice `voice` plays, in milliseconds (-1 once it is over);
    // the length of sound `soundId` of `library` (-1 when it is not a sound).
    virtual double playedMs(uint64_t voice) = 0;
    virtual double durationMs(const SoundLibrary& library, uint16_t soundId) = 0;
    // The voices that played to their end since the last call, in the order they ended.
    virtual std::vector<uint64_t> takeFinishedVoices() = 0;
};

}  // namespace flash
