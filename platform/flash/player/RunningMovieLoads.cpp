// Movies and pictures loaded beside the movie: into a clip, which keeps its
// place on the stage, or as a level of their own over level 0.

#include "platform/flash/player/RunningMovie.h"

#include "platform/flash/player/ScriptHost.h"
#include "platform/flash/player/SoundTriggers.h"

#include <limits>

namespace flash {

namespace {

// Unloaded clips point at this one shared timeline, so their timeline pointer is never null, and
// being static it outlives them all.
const DisplayTimeline& emptyTimeline()
{
    static const DisplayTimeline kEmpty{{{}}, {{}}, {{}}, {}, false, {{}}, {}};
    return kEmpty;
}

}  // namespace

DisplayObject* RunningMovie::level(int number)
{
    if (number == 0)
        return m_root.get();
    // Uses find because operator[] would insert a null entry for an unknown number, which
    // stageRoots() would then hand out.
    const auto found = m_levels.find(number);
    return found == m_levels.end() ? nullptr : found->second.get();
}

std::vector<DisplayObject*> RunningMovie::stageRoots()
{
    std::vector<DisplayObject*> roots{m_root.get()};
    // The map is sorted by number, so levels 2 and 5 come out in that order after the root,
    // whatever order they were loaded in.
    for (const auto& [number, level] : m_levels)
        roots.push_back(level.get());
    return roots;
}

CharacterDictionary& RunningMovie::dictionaryOf(const DisplayObject& object)
{
    // A null characters means the object uses the movie's own dictionary.
    return object.characters ? *object.characters : m_dictionary;
}

std::shared_ptr<const Character> RunningMovie::characterFor(const DisplayObject& parent, uint16_t id)
{
    // Only the movie's own ids are defined again frame after frame (ffmpeg's
    // movies); another movie's are taken as its whole file defines them.
    if (!parent.characters)
        return m_dictionary.get(id, m_root->frame);
    return parent.characters->get(id, std::numeric_limits<int>::max());
}

uint16_t RunningMovie::exportedCharacter(const QString& name, const DisplayObject& from)
{
    return from.characters ? from.characters->exportedId(name) : exportedCharacter(name);
}

void RunningMovie::clearContent(DisplayObject& clip)
{
    // Takes the first child afresh on each pass, as removeObject() changes this list; the loop
    // ends only because each call takes the child out.
    while (!clip.children.empty())
        removeObject(*clip.children.front());
    clip.drawing.reset();
    clip.attachedBitmap.reset();
    if (&clip == m_root.get() && m_sound)
        m_sound->stopAllSounds();  // the movie's own sounds go with its timeline
}

void RunningMovie::loadInto(DisplayObject& clip, std::shared_ptr<LoadedMovie> loaded)
{
    if (!clip.isClip() || clip.removed || !loaded)
        return;
    start();
    beginUpdate();
    showLoadedMovie(clip, std::move(loaded));
    flushCreated();
}

void RunningMovie::showLoadedMovie(DisplayObject& clip, std::shared_ptr<LoadedMovie> loaded)
{
    clearContent(clip);
    // Everything needed from loaded is copied out before the move below empties it, which is why
    // the picture is later read through clip.loadedMovie. The timeline is a plain pointer into the
    // root character, and timelineOwner keeps that character alive.
    clip.characters = loaded->dictionary;
    clip.character = loaded->root;
    clip.timelineOwner = loaded->root;
    clip.timeline = &loaded->root->timeline;
    clip.loadedMovie = std::move(loaded);
    clip.frame = 0;
    clip.playing = true;
    if (m_host)
        m_host->contentReplaced(clip);
    if (const auto& picture = clip.loadedMovie->picture) {
        auto shown = std::make_unique<DisplayObject>(DisplayObject::Type::Graphic, 1, picture, 0);
        shown->placedAt = -1;
        shown->nesting = static_cast<uint8_t>(childNesting(clip));
        clip.insertChild(std::move(shown));
    }
    // The queue order matters: init actions go in before the first frame's placements and actions,
    // and the clip's load event comes last. The timeline must have at least one frame, since
    // front() is taken unchecked.
    queueInitActions(clip, 0);
    for (const DisplayOp& op : clip.timeline->frames.front())
        applyOp(clip, op, 0);
    if (m_sound)
        m_sound->frameEntered(clip, 0, true);
    queueFrameActions(clip, 0);
    queueClipEvent(clip, CLIP_LOAD, QStringLiteral("onLoad"));
    clip.loaded = true;
}

DisplayObject* RunningMovie::loadIntoLevel(int number, std::shared_ptr<LoadedMovie> loaded)
{
    if (number < 0 || !loaded)
        return nullptr;
    // For a new level, operator[] adds a null slot that is filled just below, so bad arguments
    // have to be turned away first. Loading into level 3 again reuses its clip, still named
    // _level3.
    auto& slot = number == 0 ? m_root : m_levels[number];
    if (!slot) {
        slot = std::make_unique<DisplayObject>(DisplayObject::Type::Clip, 0, nullptr, 0);
        slot->name = QStringLiteral("_level%1").arg(number);
    }
    loadInto(*slot, std::move(loaded));
    return slot.get();
}

void RunningMovie::unloadClip(DisplayObject& clip)
{
    if (!clip.isClip() || clip.removed)
        return;
    beginUpdate();
    clearContent(clip);
    queueClipEvent(clip, CLIP_UNLOAD, QStringLiteral("onUnload"));
    for (auto it = m_levels.begin(); it != m_levels.end(); ++it) {
        if (it->second.get() == &clip) {
            clip.removed = true;
            // The queued unload event still holds a plain pointer to this clip, so ownership
            // passes to m_removed before the entry is erased; erasing alone would destroy the clip
            // too early. Level 0 is not in this map and stays as an empty root.
            m_removed.push_back(std::move(it->second));
            m_levels.erase(it);
            return;
        }
    }
    clip.loadedMovie.reset();
    // Ids placed in the emptied clip are again looked up where its parent's are; without a parent,
    // null selects the movie's own dictionary.
    clip.characters = clip.parent ? clip.parent->characters : nullptr;
    clip.character.reset();
    clip.timelineOwner.reset();
    clip.timeline = &emptyTimeline();
    clip.frame = 0;
    clip.playing = false;
    if (m_host)
        m_host->contentReplaced(clip);
}

}  // namespace flash
