/*
 * Plays a movie: it keeps a tree of display objects in step with their timelines and runs the
 * scripts that fall due. A clip moves one frame on through stepTo, which applies that frame's
 * changes, or jumps through gotoFrame, which compares its children with the placements wanted
 * there. Neither runs scripts; they add to m_queue, and start, tick and gotoRootFrame drain it
 * with runPendingActions once the tree is settled. Removed objects wait in m_removed until the
 * queue is empty, because queue entries hold plain pointers. Host and sound are optional, and are
 * tested before each use.
 */
#include "platform/flash/player/RunningMovie.h"

#include "platform/flash/player/ScriptHost.h"
#include "platform/flash/player/SoundTriggers.h"
#include "platform/flash/render/BandPreparation.h"
#include "platform/flash/render/DisplayListPainter.h"
#include "platform/flash/swf/Exports.h"

#include <QDebug>

namespace flash {

namespace {

// An id without a character still becomes a Graphic, so it occupies its depth. Text fields are
// Graphics too; enter tells them apart by the character's kind.
DisplayObject::Type typeOf(const Character* character)
{
    if (!character)
        return DisplayObject::Type::Graphic;
    switch (character->kind) {
    case Character::Kind::Sprite:
        return DisplayObject::Type::Clip;
    case Character::Kind::Button:
        return DisplayObject::Type::Button;
    default:
        return DisplayObject::Type::Graphic;
    }
}

// Folds the change into an empty list, so that a live object starts with the same values as a
// computed placement. Only a placing change that names a character leaves an entry.
Placement placementOf(const DisplayOp& op, int frame)
{
    PlacementState state;
    applyToPlacements(state, op, frame);
    return state.empty() ? Placement{} : state.front();
}

// Lists a clip before the clips inside it, and looks inside buttons as well, though buttons
// themselves are not listed.
void collectClips(DisplayObject& object, std::vector<DisplayObject*>& out)
{
    if (object.removed)
        return;
    if (object.isClip())
        out.push_back(&object);
    for (const auto& child : object.children)
        collectClips(*child, out);
}

}  // namespace

// `movie` must not be null. m_rootPlacements holds a reference to m_rootTimeline, so that timeline
// has to stay in place as long as this object lives.
RunningMovie::RunningMovie(std::shared_ptr<const SwfMovie> movie, qint64 bitmapBudget)
    : m_movie(std::move(movie)), m_dictionary(m_movie, bitmapBudget),
      m_rootTimeline(timelineOfFrames(m_movie->frames, m_movie->header.version)), m_rootPlacements(m_rootTimeline),
      m_root(std::make_unique<DisplayObject>(DisplayObject::Type::Clip, 0, nullptr, 0))
{
    m_root->timeline = &m_rootTimeline;
    m_root->name = QStringLiteral("_level0");
    m_root->playing = m_rootTimeline.frameCount() > 0;
    m_exports = readExports(*m_movie);
}

RunningMovie::~RunningMovie()
{
    m_host = nullptr;  // the objects go without scripts
}

// Shows the first frame, once; later calls and a movie without frames do nothing.
void RunningMovie::start()
{
    if (m_started || frameCount() == 0)
        return;
    m_started = true;
    beginUpdate();
    m_root->loaded = true;
    if (m_host)
        m_host->objectPlaced(*m_root);
    // Scripts run in the order they are queued: init actions first, so that what they define is
    // there for the root's frame actions, then the scripts of newly placed clips, which
    // flushCreated adds last.
    queueInitActions(*m_root, 0);
    for (const DisplayOp& op : m_rootTimeline.frames.front())
        applyOp(*m_root, op, 0);
    if (m_sound)
        m_sound->frameEntered(*m_root, 0, true);
    queueFrameActions(*m_root, 0);
    flushCreated();
    runPendingActions();
    // Comes after the scripts, since they may have changed what lies under a pointer that did not
    // move.
    m_input.refresh();
}

// One frame of time. The first call only starts the movie, so frame 0 is shown before anything
// advances.
void RunningMovie::tick()
{
    if (!m_started) {
        start();
        return;
    }
    m_reachedEnd = false;
    // The clock follows the movie's frame rate, not real time: at 25 frames a second each tick
    // adds 40 ms. With a rate of 0 it stands still.
    if (m_movie->header.frameRate > 0)
        m_clockMs += 1000.0 / m_movie->header.frameRate;
    beginUpdate();
    // The list is made before anything moves, so a clip placed during this tick first advances in
    // the next. A clip removed meanwhile is still in memory, waiting in m_removed, and is skipped
    // by its flag.
    std::vector<DisplayObject*> clips;
    for (DisplayObject* root : stageRoots())
        collectClips(*root, clips);
    for (DisplayObject* clip : clips) {
        if (clip->removed)
            continue;
        // Queued before the clip advances, so its enterFrame handlers run ahead of the new frame's
        // actions. A clip that flushCreated has not announced yet gets none.
        if (clip->loaded)
            queueClipEvent(*clip, CLIP_ENTER_FRAME, QStringLiteral("onEnterFrame"));
        if (clip->playing)
            advance(*clip);
    }
    runPendingActions();
    if (m_host) {
        // The host hears of the time only after the frame's scripts have run; the second run takes
        // whatever it queued in answer.
        m_host->timePassed(m_clockMs);
        runPendingActions();
    }
    if (m_sound)
        m_sound->ticked();
    m_input.refresh();
}

// Moves a playing clip on by one frame. At the end the root stops unless it loops, while other
// clips go back to 0: a clip of 3 frames at frame 2 has no frame 3 and wraps. A clip of one frame
// stays where it is and its actions are not queued again.
void RunningMovie::advance(DisplayObject& clip)
{
    const int count = clip.frameCount();
    if (clip.frame + 1 < count) {
        stepTo(clip, clip.frame + 1);
    } else if (&clip == m_root.get() && !m_loop) {
        clip.playing = false;
        m_reachedEnd = true;
        m_stoppedAtItsEnd = true;
    } else if (count > 1) {
        gotoFrame(clip, 0);
    }
}

// `frame` must be the one right after the current frame: only its own changes are applied, so
// those of a skipped frame would be lost. gotoFrame is for every other move.
void RunningMovie::stepTo(DisplayObject& clip, int frame)
{
    clip.frame = frame;
    if (startsAMovie(clip))
        queueInitActions(clip, frame);
    for (const DisplayOp& op : clip.timeline->frames[static_cast<size_t>(frame)])
        applyOp(clip, op, frame);
    if (m_sound)
        m_sound->frameEntered(clip, frame, false);
    queueFrameActions(clip, frame);
    flushCreated();
}

// Starts the movie first if need be, so that frame 0 and its scripts come before the jump.
void RunningMovie::gotoRootFrame(int frame)
{
    start();
    beginUpdate();
    gotoFrame(*m_root, frame);
    runPendingActions();
    m_input.refresh();
}

void RunningMovie::gotoFrame(DisplayObject& clip, int frame)
{
    const int count = clip.frameCount();
    if (count == 0 || clip.removed)
        return;
    // A target outside the timeline lands on its first or last frame.
    frame = std::clamp(frame, 0, count - 1);
    if (&clip == m_root.get())
        m_stoppedAtItsEnd = false;
    // A jump to the current frame changes no object and does not queue its actions again.
    if (frame == clip.frame)
        return;
    const bool rebuild = frame < clip.frame;
    const int from = clip.frame;
    clip.frame = frame;
    // `from` is saved above because clip.frame already holds the target here, and reconcile needs
    // both.
    reconcile(clip, placementsAt(clip, frame), frame, rebuild, from);
    if (m_sound)
        m_sound->frameEntered(clip, frame, true);
    if (startsAMovie(clip))
        queueInitActions(clip, frame);
    queueFrameActions(clip, frame);
    flushCreated();
}

PlacementState RunningMovie::placementsAt(DisplayObject& clip, int frame)
{
    if (isMainTimeline(clip))
        return m_rootPlacements.at(frame);
    // Clips that share a timeline share one entry, found by the timeline's address. The entry also
    // holds the timeline's owner, so that the address cannot be freed and used again by another
    // timeline while it serves as the key.
    auto& entry = m_clipPlacements[clip.timeline];
    if (!entry.second) {
        entry.first = clip.timelineOwner;
        entry.second = std::make_unique<TimelinePlacements>(*clip.timeline);
    }
    return entry.second->at(frame);
}

// Objects the timeline placed and still wants stay (moved to where it wants
// them); the others go; what it wants and is missing is placed anew.
void RunningMovie::reconcile(DisplayObject& clip, const PlacementState& wanted, int target, bool rebuild, int from)
{
    auto wantedAt = [&wanted](int depth) -> const Placement* {
        auto at = std::lower_bound(wanted.begin(), wanted.end(), depth,
                                   [](const Placement& p, int d) { return p.depth < d; });
        return at != wanted.end() && at->depth == depth ? &*at : nullptr;
    };
    // Ids defined again in later frames (ffmpeg's movies) may name another picture now.
    const bool redefinitions = isMainTimeline(clip);
    // Copied out first, because removeObject erases from clip.children. Children with placedAt -1
    // belong to scripts and are left alone.
    std::vector<DisplayObject*> children;
    for (const auto& child : clip.children)
        if (child->placedAt >= 0)
            children.push_back(child.get());
    for (DisplayObject* child : children) {
        const Placement* placement = wantedAt(child->depth);
        const bool sameCharacter = placement && placement->characterId == child->characterId
                                   && (!redefinitions || m_dictionary.get(placement->characterId, m_root->frame) == child->character);
        // Same character does not mean same object. Going back to frame 3, a child placed in frame
        // 5 did not exist yet and goes. Going from 3 to 10, a placement made in frame 7 came after
        // the child now there, so that child goes too; one made in frame 2 is the child itself and
        // stays.
        const bool keep = sameCharacter && (rebuild ? child->placedAt <= target : placement->placedAt <= from);
        if (!keep) {
            removeObject(*child);
            continue;
        }
        updateFromPlacement(*child, *placement);
        child->placedAt = placement->placedAt;
    }
    // Fills free depths only, so a script's object keeps a depth the timeline also wants.
    for (const Placement& placement : wanted)
        if (!clip.childAtDepth(placement.depth))
            createFromPlacement(clip, placement);
}

void RunningMovie::updateFromPlacement(DisplayObject& object, const Placement& placement)
{
    // Once a script has moved the object, the timeline no longer sets its place, colour or effects
    // here; ratio and clip depth still follow it.
    if (!object.transformedByScript) {
        object.matrix = placement.matrix;
        object.colorTransform = placement.colorTransform;
        object.effects = placement.effects;
    }
    object.ratio = placement.ratio;
    object.clipDepth = placement.clipDepth;
}

// Applies one change to the live children, as applyToPlacements does to a computed list. A placing
// change that is no move replaces whatever is at the depth.
void RunningMovie::applyOp(DisplayObject& clip, const DisplayOp& op, int frame)
{
    DisplayObject* existing = clip.childAtDepth(op.depth);
    if (op.kind == DisplayOp::Kind::Remove) {
        if (existing)
            removeObject(*existing);
        return;
    }
    if (!op.move) {
        if (!op.characterId)
            return;
        if (existing)
            removeObject(*existing);
        createFromPlacement(clip, placementOf(op, frame));
        return;
    }
    if (!existing)
        return;
    if (op.characterId && *op.characterId != existing->characterId) {
        // A new character at the depth: shapes change in place, other kinds start anew.
        auto character = characterFor(clip, *op.characterId);
        if (existing->type == DisplayObject::Type::Graphic && typeOf(character.get()) == DisplayObject::Type::Graphic) {
            // The object itself stays, so pointers to it remain good and nothing is unloaded.
            existing->character = std::move(character);
            existing->characterId = *op.characterId;
        } else {
            // The change may leave out the matrix, colour or name, so the new object takes them
            // over from the old one; what the change does give is applied below.
            Placement placement;
            placement.depth = op.depth;
            placement.characterId = *op.characterId;
            placement.matrix = existing->matrix;
            placement.colorTransform = existing->colorTransform;
            placement.name = existing->name;
            placement.placedAt = frame;
            // Frees the depth before the new object enters it, and queues the old one's unload
            // handlers ahead of the new one's scripts.
            removeObject(*existing);
            existing = createFromPlacement(clip, placement);
            if (!existing)
                return;
        }
    }
    if (!existing->transformedByScript) {
        if (op.matrix)
            existing->matrix = *op.matrix;
        if (op.colorTransform)
            existing->colorTransform = *op.colorTransform;
    }
    if (op.ratio)
        existing->ratio = *op.ratio;
    if (op.clipDepth)
        existing->clipDepth = *op.clipDepth;
    if (op.visible)
        existing->visible = *op.visible;
    op.effects.applyTo(existing->effects);
}

// Objects directly on the root count as 0, those inside them as 1, and so on.
int RunningMovie::childNesting(const DisplayObject& parent) const
{
    return &parent == m_root.get() ? 0 : parent.nesting + 1;
}

// Guards against sprites that contain themselves and scripts that create without end. A yes uses
// up one object of the allowance, so ask once for each object, and only when it is about to be
// made.
bool RunningMovie::mayCreateObject(int nesting)
{
    if (nesting > kMaxNesting || m_newObjectsLeft <= 0)
        return false;
    --m_newObjectsLeft;
    return true;
}

// Makes an object and, through enter, everything on its first frame. Null when the nesting or
// object limit is reached, which callers have to expect.
DisplayObject* RunningMovie::createFromPlacement(DisplayObject& parent, const Placement& placement)
{
    if (!mayCreateObject(childNesting(parent)))
        return nullptr;
    auto character = characterFor(parent, placement.characterId);
    const DisplayObject::Type type = typeOf(character.get());
    auto created = std::make_unique<DisplayObject>(type, placement.depth, std::move(character), placement.characterId);
    // A clip or button with a dictionary for its parts takes that one; any other object shares its
    // parent's.
    auto parts = type == DisplayObject::Type::Graphic ? nullptr : dictionaryOf(parent).partsDictionary(placement.characterId);
    created->characters = parts ? std::move(parts) : parent.characters;
    created->matrix = placement.matrix;
    created->colorTransform = placement.colorTransform;
    created->ratio = placement.ratio;
    created->clipDepth = placement.clipDepth;
    created->visible = placement.visible;
    created->effects = placement.effects;
    created->name = placement.name;
    created->placedAt = placement.placedAt;
    created->clipActions = placement.clipActions;
    created->nesting = static_cast<uint8_t>(childNesting(parent));
    DisplayObject& object = parent.insertChild(std::move(created));
    // Runs once the object is among its parent's children, so the host meets it in its place in
    // the tree.
    enter(object);
    return &object;
}

// Creates an object for a script, replacing any at that depth: an instance of `characterId`, or an
// empty clip when that is 0. Its placedAt of -1 marks it as the script's, so reconcile passes over
// it.
DisplayObject* RunningMovie::createChild(DisplayObject& parent, uint16_t characterId, int depth, const QString& name)
{
    if (parent.type != DisplayObject::Type::Clip || parent.removed)
        return nullptr;
    if (DisplayObject* existing = parent.childAtDepth(depth))
        removeObject(*existing);
    if (characterId != 0) {
        Placement placement;
        placement.depth = static_cast<uint16_t>(std::clamp(depth, 0, 0xFFFF));
        placement.characterId = characterId;
        placement.name = name;
        placement.placedAt = -1;
        DisplayObject* object = createFromPlacement(parent, placement);
        if (object) {
            object->depth = depth;
            flushCreated();
        }
        return object;
    }
    if (!mayCreateObject(childNesting(parent)))
        return nullptr;
    // One frame with nothing in it, shared by all empty clips; it lives as long as the program, so
    // they need no timelineOwner.
    static const DisplayTimeline kEmptyTimeline{{{}}, {{}}, {{}}, {}, false, {{}}, {}};
    auto created = std::make_unique<DisplayObject>(DisplayObject::Type::Clip, depth, nullptr, 0);
    created->timeline = &kEmptyTimeline;
    created->name = name;
    created->placedAt = -1;
    created->characters = parent.characters;
    created->nesting = static_cast<uint8_t>(childNesting(parent));
    DisplayObject& object = parent.insertChild(std::move(created));
    enter(object);
    flushCreated();
    return &object;
}

// The name is lowered before the search, so the keys of m_exports have to be in lower case. A name
// not exported gives 0, which createChild takes for an empty clip, so test for it first.
uint16_t RunningMovie::exportedCharacter(const QString& name) const
{
    auto found = m_exports.find(name.toLower());
    return found == m_exports.end() ? 0 : found->second;
}

// Brings a new object to its first state. For a clip this recurses: the changes of its first frame
// create children, which enter in turn until mayCreateObject refuses.
void RunningMovie::enter(DisplayObject& object)
{
    if (object.type == DisplayObject::Type::Clip) {
        // An empty clip from createChild already has its timeline and no character. For others
        // timelineOwner keeps the character, and with it the timeline, alive.
        if (!object.timeline && object.character) {
            object.timeline = &static_cast<const SpriteCharacter*>(object.character.get())->timeline;
            object.timelineOwner = object.character;
        }
        object.frame = 0;
        object.playing = true;
        // Noted before its children are created, so an outer clip's first scripts are queued ahead
        // of those of the clips inside it.
        m_created.push_back(&object);
        if (m_host)
            m_host->objectPlaced(object);
        if (object.frameCount() > 0) {
            for (const DisplayOp& op : object.timeline->frames.front())
                applyOp(object, op, 0);
            if (m_sound)
                m_sound->frameEntered(object, 0, false);
        }
    } else if (object.character && object.character->kind == Character::Kind::EditText) {
        object.textField = std::make_unique<TextField>(static_cast<const EditTextCharacter&>(*object.character));
        if (m_host)
            m_host->objectPlaced(object);
    } else if (object.type == DisplayObject::Type::Button) {
        if (m_host)
            m_host->objectPlaced(object);
        // 0 is none of the button's states, so setButtonState sees a change and builds the parts
        // for Up.
        object.buttonState = 0;
        setButtonState(object, ButtonCharacter::Up);
    }
}

// Swaps the button's parts for those of `state`; asking for the present state does nothing. Clips
// among the new parts are announced by the next flushCreated.
void RunningMovie::setButtonState(DisplayObject& button, uint8_t state)
{
    const ButtonCharacter* character = button.button();
    if (!character || button.buttonState == state)
        return;
    button.buttonState = state;
    // Each removal takes the first child out of the list, so the loop ends when it is empty.
    while (!button.children.empty())
        removeObject(*button.children.front());
    for (const ButtonCharacter::Record& record : character->records) {
        // `states` is a set of bits: one record can serve several states, and is made anew in
        // each.
        if (!(record.states & state))
            continue;
        Placement placement;
        placement.depth = record.depth;
        placement.characterId = record.characterId;
        placement.matrix = record.matrix;
        placement.colorTransform = record.colorTransform;
        placement.effects = record.effects;
        // The first record at a depth wins. A part refused by the object limit is simply left out.
        if (button.childAtDepth(record.depth) || !createFromPlacement(button, placement))
            continue;
    }
}

// Takes an object out of the tree without freeing it. An object without a parent, such as the
// root, cannot be removed this way, and a second call does nothing.
void RunningMovie::removeObject(DisplayObject& object)
{
    if (object.removed || !object.parent)
        return;
    // Queued with the mark that lets it run although its target is removed by then.
    queueClipEvent(object, CLIP_UNLOAD, QStringLiteral("onUnload"));
    object.removed = true;
    object.endScriptMasks();
    DisplayObject* parent = object.parent;
    std::unique_ptr<DisplayObject> taken;
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
        if (it->get() == &object) {
            taken = std::move(*it);
            parent->children.erase(it);
            break;
        }
    }
    // Freed when the update is over: the tick may still hold it, and its unload handlers are queued.
    if (taken)
        m_removed.push_back(std::move(taken));
}

// Moves an object to `depth`; one already there takes the old depth. Moving 3 to 8 puts the object
// from 8 at 3.
void RunningMovie::swapDepths(DisplayObject& object, int depth)
{
    DisplayObject* parent = object.parent;
    if (!parent || object.removed || depth == object.depth)
        return;
    std::unique_ptr<DisplayObject> self = parent->takeChild(object.depth);
    if (!self)
        return;
    std::unique_ptr<DisplayObject> other = parent->takeChild(depth);
    if (other) {
        // Reads object.depth before it is overwritten below, since `self` is the same object.
        other->depth = object.depth;
        // Both now belong to scripts, so a later jump of the timeline neither moves nor removes
        // them.
        other->placedAt = -1;
        parent->insertChild(std::move(other));
    }
    self->depth = depth;
    self->placedAt = -1;
    parent->insertChild(std::move(self));
}

// Empty blocks are not queued, and without a host nothing is. m_queueingUnload tells whether the
// block may run on a removed target.
void RunningMovie::queueActions(DisplayObject& target, const ActionBlock& code)
{
    if (m_host && code && !code->empty())
        m_queue.push_back({&target, code, {}, m_queueingUnload});
}

void RunningMovie::queueFrameActions(DisplayObject& clip, int frame)
{
    if (!m_host || !clip.timeline || frame >= static_cast<int>(clip.timeline->actions.size()))
        return;
    for (const ActionBlock& code : clip.timeline->actions[static_cast<size_t>(frame)])
        queueActions(clip, code);
}

// Queues the init actions of all frames up to `upToFrame` not yet covered: a jump from frame 2 to
// 10 takes those of 3 to 10, so skipped frames still get theirs. Each sprite's block is queued
// once. A loaded movie keeps its own record. Blocks count as done even without a host, so the host
// must be set before the movie starts.
void RunningMovie::queueInitActions(DisplayObject& movieRoot, int upToFrame)
{
    LoadedMovie* loaded = movieRoot.loadedMovie.get();
    std::set<uint16_t>& run = loaded ? loaded->initActionsRun : m_initActionsRun;
    int& queuedTo = loaded ? loaded->initActionsQueuedTo : m_initActionsQueuedTo;
    const auto& initActions = movieRoot.timeline->initActions;
    upToFrame = std::min(upToFrame, static_cast<int>(initActions.size()) - 1);
    for (int frame = queuedTo + 1; frame <= upToFrame; ++frame) {
        for (const InitAction& init : initActions[static_cast<size_t>(frame)])
            if (run.insert(init.spriteId).second)
                queueActions(movieRoot, init.code);
    }
    // A jump back leaves the mark where it was.
    queuedTo = std::max(queuedTo, upToFrame);
}

// Queues a clip's own handlers for an event, then its script method of the name given. One action
// may answer several events, as `events` is a set of bits. An empty `method` or an object without
// a scriptObject gets no method call.
void RunningMovie::queueClipEvent(DisplayObject& object, uint32_t event, const QString& method)
{
    if (!m_host)
        return;
    // Passed to queueActions through a member, so it has to be cleared again below, or later
    // scripts would also run on removed clips.
    m_queueingUnload = event == CLIP_UNLOAD;
    if (object.clipActions)
        for (const ClipAction& action : *object.clipActions)
            if (action.events & event)
                queueActions(object, action.code);
    if (!method.isEmpty() && object.scriptObject)
        m_queue.push_back({&object, nullptr, method, m_queueingUnload});
    m_queueingUnload = false;
}

// Clips placed since the last call announce their first frame: initialize
// handlers, the frame's actions, then load.
void RunningMovie::flushCreated()
{
    // Empties m_created, so that no clip is announced twice.
    std::vector<DisplayObject*> created;
    created.swap(m_created);
    for (DisplayObject* clip : created) {
        if (clip->removed)
            continue;
        // The construct entry goes ahead of the clip's other scripts. Clips made by scripts
        // (placedAt -1) get none.
        if (m_host && clip->placedAt >= 0)
            m_queue.push_back({clip, nullptr, {}, false, true});
        queueClipEvent(*clip, CLIP_INITIALIZE, {});
        queueFrameActions(*clip, 0);
        queueClipEvent(*clip, CLIP_LOAD, QStringLiteral("onLoad"));
        // Set once the load handlers are queued, not once they have run; from the next tick the
        // clip hears enterFrame.
        clip->loaded = true;
    }
}

// Drains the queue in order, including what the scripts add as they run. A call from inside a
// running script returns at once, and the outer loop takes up whatever it queued.
void RunningMovie::runPendingActions()
{
    if (m_runDepth > 0)
        return;
    ++m_runDepth;
    int budget = kMaxQueuedActionsPerTick;
    while (!m_queue.empty() && m_host) {
        // Exactly kMaxQueuedActionsPerTick entries are handled; the next one ends the run. It
        // stops scripts that keep queueing one another, and entries skipped for a removed target
        // count too.
        if (--budget < 0) {
            qWarning().noquote() << QStringLiteral("the movie queued more than %1 scripts in one frame; the rest were dropped")
                                        .arg(kMaxQueuedActionsPerTick);
            m_queue.clear();
            break;
        }
        // Taken off the queue before it runs, because the script may add entries.
        QueuedAction next = std::move(m_queue.front());
        m_queue.pop_front();
        if (next.target->removed && !next.evenIfRemoved)
            continue;
        if (next.construct)
            m_host->constructClip(*next.target);
        else if (next.code)
            m_host->runActions(*next.target, next.code);
        else
            m_host->callEventMethod(*next.target, next.method);
        // Clips the script has just placed queue their first scripts behind those already waiting.
        flushCreated();
    }
    // Needed when there is no host: the loop then leaves entries behind, and freeRemoved would
    // refuse to work.
    m_queue.clear();
    --m_runDepth;
    freeRemoved();
    if (m_host && m_removed.empty())
        m_host->settled();
}

// Frees removed objects, but only while no script runs and the queue is empty, since both may
// still point to them.
void RunningMovie::freeRemoved()
{
    if (m_runDepth > 0 || !m_queue.empty())
        return;
    // Telling the others may remove more objects; those land in the emptied m_removed and are
    // freed in the next round.
    while (!m_removed.empty()) {
        std::vector<std::unique_ptr<DisplayObject>> removed;
        removed.swap(m_removed);
        // Focus is lost when the focused object or anything that contains it was removed.
        for (const DisplayObject* o = m_focus; o; o = o->parent)
            if (o->removed)
                m_focus = nullptr;
        // Tells input, sound and host of each object, inner ones first, so that they can drop
        // their pointers while it still exists; `removed` frees the objects at the end of the
        // round.
        std::function<void(DisplayObject&)> forget = [&](DisplayObject& object) {
            for (const auto& child : object.children)
                forget(*child);
            m_input.forget(object);
            if (m_sound)
                m_sound->clipRemoved(object);
            if (m_host)
                m_host->objectRemoved(object);
        };
        for (const auto& object : removed)
            forget(*object);
    }
}

// Shows `frame`; one outside the movie or already shown changes nothing.
void RunningMovie::showFrame(int frame)
{
    if (frame < 0 || frame >= frameCount() || frame == currentFrame())
        return;
    if (!m_started) {
        start();
        if (frame == 0)
            return;
    }
    // The next frame is played as a normal tick, even if the root was stopped, so clips advance
    // and time passes. From frame 4, asking for 5 ticks, while 9 jumps there.
    if (frame == m_root->frame + 1) {
        m_root->playing = true;
        tick();
    } else {
        gotoRootFrame(frame);
    }
}

void RunningMovie::stopAllSounds()
{
    if (m_sound)
        m_sound->stopAllSounds();
}

void RunningMovie::paint(QPainter& painter, const QTransform& stageToView)
{
    m_dictionary.bitmapMemory().startPaint();
    DisplayListPainter painterOfList(painter, &m_rasterCache);
    painterOfList.setFocus(m_focus);
    painterOfList.paint(m_root->children, stageToView, m_root->drawing.get());
    // Levels are painted after the main movie and so lie over it, in the order of m_levels. Each
    // level's own matrix applies before the view's.
    for (const auto& [number, level] : m_levels)
        if (level->visible)
            painterOfList.paint(level->children, level->matrix * stageToView, level->drawing.get());
}

// Says in how many bands the picture may be painted: 0 means paint() has to do it, 1 a single
// band, otherwise all `bands`.
int RunningMovie::prepareBands(int bands)
{
    BandUse use = prepareForBands(m_root->children);
    if (use == BandUse::CallingThread || !m_levels.empty())
        return 0;  // loaded levels are painted over the movie by paint()
    // A drawing on the root itself rules out painting in parallel.
    if (m_root->drawing && !m_root->drawing->isEmpty())
        use = BandUse::OneThread;
    m_dictionary.bitmapMemory().startPaint();
    // Each band has its own cache, so threads painting at once share none. Caches made earlier are
    // kept for use again.
    m_bandCaches.resize(static_cast<size_t>(bands));
    for (auto& cache : m_bandCaches)
        if (!cache)
            cache = std::make_unique<RasterCache>();
    return use == BandUse::Parallel ? bands : 1;
}

// prepareBands has to come first, with more bands than `band`, because it creates the cache used
// here.
void RunningMovie::paintBand(QPainter& painter, const QTransform& stageToView, int band)
{
    DisplayListPainter(painter, m_bandCaches[static_cast<size_t>(band)].get())
        .paint(m_root->children, stageToView, m_root->drawing.get());
}

void RunningMovie::pointerMoved(QPointF stageTwips, bool buttonDown)
{
    // Only the moment of the press moves the text focus. It is found by comparing with the old
    // button state, so this must come before m_input is told of the new one.
    if (buttonDown && !m_input.buttonDown())
        focusTextAt(stageTwips);
    m_input.pointerMoved(stageTwips, buttonDown);
}

}  // namespace flash
