#pragma once

#include "platform/flash/player/DisplayObject.h"
#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/player/InputDispatcher.h"
#include "platform/flash/player/LoadedMovie.h"
#include "platform/flash/player/PlacementState.h"
#include "platform/flash/render/RasterCache.h"
#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/SwfMovie.h"

#include <deque>
#include <map>
#include <memory>
#include <set>

namespace flash {

class ScriptHost;
class SoundTriggers;

// The movie as it runs: a tree of live display objects under the root clip,
// advanced one tick at a time in the Flash Player's order. A tick sends
// enterFrame to the clips already there, moves every playing clip on by a
// frame (its display-list changes first, then its frame actions), and runs
// the actions queued meanwhile; actions queued by gotos during actions run
// after the block that asked for them.
//
// Gotos follow the Flash Player: a jump back rebuilds the clip's timeline from
// its first frame, keeping the objects that stay at the same depth with the
// same character; a jump forward keeps those placed before; only the target
// frame's actions run. The placement state of each timeline jumped on is kept
// in snapshots, so a jump anywhere in a long movie costs about the same.
//
// A damaged or hostile movie may nest clips that contain themselves, or whose
// instances double at every level. An instance nested kMaxNesting deep shows
// nothing inside it, and one update creates at most kMaxNewObjectsPerUpdate
// objects; the rest of that update's placements are dropped.
class RunningMovie : public FrameRenderer {
public:
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxNewObjectsPerUpdate = 100000;
    static constexpr int kSnapshotInterval = TimelinePlacements::kSnapshotInterval;
    static constexpr size_t kMaxSnapshotObjects = TimelinePlacements::kMaxSnapshotPlacements;
    // Queued blocks of actions run in one tick before the rest are dropped.
    static constexpr int kMaxQueuedActionsPerTick = 200000;

    explicit RunningMovie(std::shared_ptr<const SwfMovie> movie, qint64 bitmapBudget = BitmapMemory::kDefaultBudget);
    RunningMovie(const RunningMovie&) = delete;
    RunningMovie& operator=(const RunningMovie&) = delete;
    ~RunningMovie() override;

    // The interpreter for the movie's scripts; without one, no script runs.
    void setScriptHost(ScriptHost* host) { m_host = host; }
    // Who plays the movie's sounds; without one, the movie is silent.
    void setSoundTriggers(SoundTriggers* sound) { m_sound = sound; }
    SoundTriggers* soundTriggers() const { return m_sound; }
    // The StopSounds of scripts.
    void stopAllSounds();

    // Shows the first frame and runs its scripts; the other calls start the movie when needed.
    void start();
    // One frame's time of the Flash Player.
    void tick();

    // The root timeline: frames from 0.
    int currentFrame() const { return m_started ? m_root->frame : -1; }
    int frameCount() const { return m_root->frameCount(); }
    bool isPlaying() const { return m_root->playing; }
    void setPlaying(bool playing) { m_root->playing = playing && frameCount() > 0; }
    // On: the root goes on at frame 0 after its last frame. Off: it stops there.
    void setLoop(bool loop) { m_loop = loop; }
    bool loops() const { return m_loop; }
    // Whether the root stopped by itself at its last frame (Loop off) in the last tick.
    bool reachedEnd() const { return m_reachedEnd; }
    // Whether the root stands stopped at its last frame because it played there
    // with Loop off, rather than because a script or the person stopped it.
    bool stoppedAtItsEnd() const { return m_stoppedAtItsEnd && !m_root->playing; }
    // The control's jump: the root's goto, then the target frame's scripts;
    // playing or stopped as before.
    void gotoRootFrame(int frame);

    // FrameRenderer: the frame after the current one is a tick with the root
    // playing, any other a jump.
    void showFrame(int frame) override;
    void paint(QPainter& painter, const QTransform& stageToView) override;
    int prepareBands(int bands) override;
    void paintBand(QPainter& painter, const QTransform& stageToView, int band) override;
    void pointerMoved(QPointF stageTwips, bool buttonDown) override;

    // For scripts.
    DisplayObject& root() { return *m_root; }
    const SwfMovie& movie() const { return *m_movie; }
    int swfVersion() const { return m_movie->header.version; }
    // The Flash goto of `clip` (from 0, clamped); the frame's actions are queued.
    void gotoFrame(DisplayObject& clip, int frame);
    // A new instance of `characterId` (0: an empty clip) in `parent` at the
    // internal `depth`, replacing what is there; null when not allowed.
    DisplayObject* createChild(DisplayObject& parent, uint16_t characterId, int depth, const QString& name);
    // The character exported under `name` (ExportAssets), or 0.
    uint16_t exportedCharacter(const QString& name) const;
    // The same in the movie `from` belongs to (a loaded or an imported one).
    uint16_t exportedCharacter(const QString& name, const DisplayObject& from);
    void removeObject(DisplayObject& object);
    // Moves `object` to `depth` in its parent, swapping with what is there.
    void swapDepths(DisplayObject& object, int depth);
    void runPendingActions();
    QPointF pointer() const { return m_input.pointer(); }
    // The mouse and the keyboard.
    InputDispatcher& input() { return m_input; }

    // The movie's clock: milliseconds of frames played since it started.
    double clockMs() const { return m_clockMs; }

    // Text fields (RunningMovieText.cpp). A new empty field in `parent` at the
    // internal `depth`, replacing what is there; null when not allowed.
    DisplayObject* createTextField(DisplayObject& parent, int depth, const QString& name, const QRectF& bounds);
    // The object with the keyboard focus (a text field), or null.
    DisplayObject* focus() const { return m_focus; }
    void setFocus(DisplayObject* object);
    // Typing into the focused input field: text as a key press produces it,
    // and the editing keys (Qt key codes). False when no field took it.
    bool typeText(const QString& text);
    bool pressTextKey(int qtKey);

    // Movies loaded beside this one (RunningMovieLoads.cpp). The root clip of
    // level `number` (0: the movie itself), or null.
    DisplayObject* level(int number);
    // The level roots from the bottom up: level 0, then the loaded levels.
    std::vector<DisplayObject*> stageRoots();
    // Shows `loaded` in `clip` in place of what it showed: the clip keeps its
    // place, name and clip events; its children and drawing go. Its first
    // frame's scripts are queued: runPendingActions() runs them.
    void loadInto(DisplayObject& clip, std::shared_ptr<LoadedMovie> loaded);
    // Shows `loaded` as level `number`, in place of the one there; level 0 is the movie's own root.
    DisplayObject* loadIntoLevel(int number, std::shared_ptr<LoadedMovie> loaded);
    // unloadMovie: `clip` shows nothing any more; a level above 0 leaves the stage.
    void unloadClip(DisplayObject& clip);
    // The dictionary the ids of `object`'s timeline or button records name,
    // and the character `id` names there.
    CharacterDictionary& dictionaryOf(const DisplayObject& object);
    std::shared_ptr<const Character> characterFor(const DisplayObject& parent, uint16_t id);

    const DisplayList& displayList() const { return m_root->children; }
    CharacterDictionary& dictionary() { return m_dictionary; }
    const RasterCache& rasterCache() const { return m_rasterCache; }
    size_t snapshotObjects() const { return m_rootPlacements.snapshotPlacements(); }

private:
    friend class InputDispatcher;

    struct QueuedAction {
        DisplayObject* target;
        ActionBlock code;     // a block to run, or
        QString method;       // an event method to call
        bool evenIfRemoved;   // unload handlers run for objects already gone
        bool construct = false;  // or the constructor of the clip's registered class
    };

    void beginUpdate() { m_newObjectsLeft = kMaxNewObjectsPerUpdate; }
    void advance(DisplayObject& clip);
    void stepTo(DisplayObject& clip, int frame);
    void applyOp(DisplayObject& clip, const DisplayOp& op, int frame);
    void reconcile(DisplayObject& clip, const PlacementState& wanted, int target, bool rebuild, int from);
    void updateFromPlacement(DisplayObject& object, const Placement& placement);
    DisplayObject* createFromPlacement(DisplayObject& parent, const Placement& placement);
    void enter(DisplayObject& object);
    void setButtonState(DisplayObject& button, uint8_t state);
    int childNesting(const DisplayObject& parent) const;
    bool mayCreateObject(int nesting);
    PlacementState placementsAt(DisplayObject& clip, int frame);

    void queueFrameActions(DisplayObject& clip, int frame);
    void queueInitActions(DisplayObject& movieRoot, int upToFrame);
    bool isMainTimeline(const DisplayObject& clip) const { return &clip == m_root.get() && !clip.loadedMovie; }
    bool startsAMovie(const DisplayObject& clip) const { return &clip == m_root.get() || clip.loadedMovie; }
    void clearContent(DisplayObject& clip);
    void showLoadedMovie(DisplayObject& clip, std::shared_ptr<LoadedMovie> loaded);
    void queueClipEvent(DisplayObject& object, uint32_t event, const QString& method);
    void queueActions(DisplayObject& target, const ActionBlock& code);
    void flushCreated();
    void freeRemoved();

    void focusTextAt(QPointF stageTwips);
    void textEdited(DisplayObject& field);

    std::shared_ptr<const SwfMovie> m_movie;
    CharacterDictionary m_dictionary;
    DisplayTimeline m_rootTimeline;
    TimelinePlacements m_rootPlacements;
    std::map<const DisplayTimeline*, std::pair<std::shared_ptr<const Character>, std::unique_ptr<TimelinePlacements>>>
        m_clipPlacements;
    std::unique_ptr<DisplayObject> m_root;
    std::map<int, std::unique_ptr<DisplayObject>> m_levels;  // loaded levels above 0
    std::map<QString, uint16_t> m_exports;  // lower-cased names
    ScriptHost* m_host = nullptr;
    SoundTriggers* m_sound = nullptr;
    bool m_started = false;
    bool m_loop = true;
    bool m_reachedEnd = false;
    bool m_stoppedAtItsEnd = false;
    int m_newObjectsLeft = kMaxNewObjectsPerUpdate;

    std::deque<QueuedAction> m_queue;
    int m_runDepth = 0;
    bool m_queueingUnload = false;
    std::vector<DisplayObject*> m_created;                 // clips whose first frame is still to be announced
    std::vector<std::unique_ptr<DisplayObject>> m_removed;  // freed once no script runs
    std::set<uint16_t> m_initActionsRun;
    int m_initActionsQueuedTo = -1;

    RasterCache m_rasterCache;
    std::vector<std::unique_ptr<RasterCache>> m_bandCaches;  // one per band: each band's pixels are its own
    double m_clockMs = 0.0;
    DisplayObject* m_focus = nullptr;
    InputDispatcher m_input{*this};
};

}  // namespace flash
