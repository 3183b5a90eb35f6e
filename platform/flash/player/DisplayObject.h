#pragma once

#include "platform/flash/player/BitmapSurface.h"
#include "platform/flash/player/Drawing.h"
#include "platform/flash/player/TextField.h"
#include "platform/flash/swf/Characters.h"
#include "platform/flash/swf/ClipActions.h"
#include "platform/flash/swf/ColorTransform.h"
#include "platform/flash/swf/DisplayTimeline.h"

#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

namespace flash {

class CharacterDictionary;
class DisplayObject;
struct LoadedMovie;
using DisplayList = std::vector<std::unique_ptr<DisplayObject>>;

// One live object of the running movie: a shape, text or bitmap placed on a
// timeline, a clip with its own playhead and children, or a button. Objects
// keep their identity from the frame that places them to the one that
// removes them, so scripts can hold on to them and change them.
class DisplayObject {
public:
    enum class Type { Graphic, Clip, Button };
    // What a button shows and how it reacts, as the pointer moves over it.
    enum class ButtonTracking : uint8_t { Idle, OverUp, OverDown, OutDown };

    // Depths from timelines are those of the file (1..65535); scripts place
    // objects at their own depth plus this, as the Flash Player did.
    static constexpr int kScriptDepthOffset = 16384;

    DisplayObject(Type type, int depth, std::shared_ptr<const Character> character, uint16_t characterId);
    ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const Type type;
    int depth = 0;
    uint16_t characterId = 0;
    std::shared_ptr<const Character> character;  // null for an unknown or damaged character; also for the root
    QTransform matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;   // > 0: a mask over depths up to this one
    bool visible = true;
    DisplayEffects effects;   // filters, blend mode, bitmap caching
    QString name;
    int placedAt = 0;         // the parent's frame that placed it; -1 when a script did
    bool transformedByScript = false;  // the timeline no longer moves it
    uint8_t nesting = 0;      // how many clips and buttons hold it
    DisplayObject* parent = nullptr;
    DisplayList children;     // sorted by depth
    bool removed = false;     // taken off the stage; kept until the tick's scripts are done
    // The dictionary the ids of its timeline or button records name: a loaded
    // or an imported movie's; null for the movie's own.
    std::shared_ptr<CharacterDictionary> characters;

    // Clips.
    const DisplayTimeline* timeline = nullptr;
    std::shared_ptr<const Character> timelineOwner;  // keeps `timeline` alive
    int frame = 0;            // from 0
    bool playing = true;
    bool loaded = false;      // its load event has been sent
    std::shared_ptr<const ClipActions> clipActions;
    QString dropTarget;       // while dragged: the slash path of what it is over
    std::shared_ptr<LoadedMovie> loadedMovie;  // the movie or picture loaded into it (loadMovie), if any
    bool lockRoot = false;    // _lockroot: _root inside it is itself

    // Buttons.
    uint8_t buttonState = ButtonCharacter::Up;
    ButtonTracking tracking = ButtonTracking::Idle;

    // Dynamic and input text fields.
    std::unique_ptr<TextField> textField;
    // Clips: what scripts drew into it, under its children.
    std::unique_ptr<Drawing> drawing;
    // Clips: a BitmapData it shows (attachBitmap), over its drawing and under its children.
    std::unique_ptr<AttachedBitmap> attachedBitmap;

    // Masks set by scripts (setMask): the object masking this one, and the one
    // this one masks. Each link is kept on both ends; a mask is not drawn on its own.
    DisplayObject* scriptMask = nullptr;
    DisplayObject* maskedObject = nullptr;

    // The script object that speaks for it, owned by the script heap.
    void* scriptObject = nullptr;

    bool isClip() const { return type == Type::Clip; }
    int frameCount() const { return timeline ? timeline->frameCount() : 0; }
    const ButtonCharacter* button() const;

    DisplayObject* childAtDepth(int depth) const;
    // The child called `name`; names compare without case before SWF 7.
    DisplayObject* childNamed(const QString& name, bool caseSensitive) const;
    // Inserts `child` at its depth (replacing nothing: the depth must be free).
    DisplayObject& insertChild(std::unique_ptr<DisplayObject> child);
    // Takes the child at `depth` out of the list.
    std::unique_ptr<DisplayObject> takeChild(int depth);
    DisplayObject* root();
    // The nearest clip holding it that a movie was loaded into, or null.
    const DisplayObject* loadedMovieRoot() const;
    // The transform from its coordinates to the stage's (twips).
    QTransform toStage() const;
    // Masks it with `mask`, or with nothing: the mask leaves whatever it
    // masked before, and the object's old mask is drawn again.
    void setScriptMask(DisplayObject* mask);
    // Ends the script masks it and everything it holds take part in, as it leaves the stage.
    void endScriptMasks();
    // The slash-free dot path the Flash Player reports as _target ("/a/b" style is built from it).
    QString targetPath() const;
};

}  // namespace flash
