/*
 * Works out what a timeline has placed at a given frame by folding its display-list changes in
 * order. applyToPlacements folds one change into a list kept sorted by depth, with at most one
 * placement per depth. TimelinePlacements::at starts from the nearest snapshot at or before the
 * frame, folds the frames after it, and keeps new snapshots on the way.
 */
#include "platform/flash/player/PlacementState.h"

#include <algorithm>

namespace flash {

void applyToPlacements(PlacementState& state, const DisplayOp& op, int frame)
{
    // The search relies on the order by depth; `at` is also where a new placement goes in to keep
    // that order.
    auto at = std::lower_bound(state.begin(), state.end(), op.depth,
                               [](const Placement& p, uint16_t depth) { return p.depth < depth; });
    const bool occupied = at != state.end() && at->depth == op.depth;
    if (op.kind == DisplayOp::Kind::Remove) {
        if (occupied)
            state.erase(at);
        return;
    }
    Placement* placement = nullptr;
    if (op.move && occupied) {
        placement = &*at;
        // A move that names another character keeps the matrix, name and other fields, but counts
        // as placed in this frame, which is how reconcile tells it from the earlier object.
        if (op.characterId && *op.characterId != placement->characterId) {
            placement->characterId = *op.characterId;
            placement->placedAt = frame;
        }
    } else if (op.characterId) {
        // Starts from defaults, so nothing of an earlier placement at this depth carries over.
        Placement created;
        created.depth = op.depth;
        created.characterId = *op.characterId;
        created.placedAt = frame;
        if (occupied)
            *at = std::move(created);
        else
            at = state.insert(at, std::move(created));
        placement = &*at;
    } else {
        return;
    }
    // A field the change leaves out keeps its present value.
    if (op.matrix)
        placement->matrix = *op.matrix;
    if (op.colorTransform)
        placement->colorTransform = *op.colorTransform;
    if (op.ratio)
        placement->ratio = *op.ratio;
    if (op.clipDepth)
        placement->clipDepth = *op.clipDepth;
    if (op.visible)
        placement->visible = *op.visible;
    if (op.name)
        placement->name = *op.name;
    if (op.clipActions)
        placement->clipActions = op.clipActions;
    op.effects.applyTo(placement->effects);
}

PlacementState TimelinePlacements::at(int frame)
{
    // The lower bound is -1 so that a timeline without frames gives -1 and an empty state.
    frame = std::clamp(frame, -1, m_timeline.frameCount() - 1);
    PlacementState state;
    int done = -1;
    // Finds the first snapshot after the frame, then steps back one. With snapshots at 0, 32 and
    // 64, frame 40 starts from 32 and folds frames 33 to 40.
    auto snapshot = m_snapshots.upper_bound(frame);
    if (snapshot != m_snapshots.begin()) {
        --snapshot;
        state = snapshot->second;
        done = snapshot->first;
    }
    while (done < frame) {
        ++done;
        for (const DisplayOp& op : m_timeline.frames[static_cast<size_t>(done)])
            applyToPlacements(state, op, done);
        if (done % kSnapshotInterval == 0 && !m_budgetSpent && !m_snapshots.count(done)) {
            if (m_snapshotPlacements + state.size() > kMaxSnapshotPlacements) {
                // Ends the keeping of snapshots for good, but the folding goes on to the wanted
                // frame.
                m_budgetSpent = true;
                continue;
            }
            m_snapshots.emplace(done, state);
            m_snapshotPlacements += state.size();
        }
    }
    return state;
}

}  // namespace flash
