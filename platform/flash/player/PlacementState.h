#pragma once

#include "platform/flash/swf/DisplayTimeline.h"

#include <map>
#include <vector>

namespace flash {

// What a timeline alone has placed at one depth: its state when the timeline
// is played from its first frame with no script touching it.
struct Placement {
    uint16_t depth = 0;
    uint16_t characterId = 0;
    QTransform matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
    bool visible = true;
    QString name;
    int placedAt = 0;  // the frame whose PlaceObject created it
    std::shared_ptr<const ClipActions> clipActions;
    DisplayEffects effects;
};

// The placements of a timeline at one frame, sorted by depth.
using PlacementState = std::vector<Placement>;

// Applies one display-list change of frame `frame` to `state`.
void applyToPlacements(PlacementState& state, const DisplayOp& op, int frame);

// The placement state of one timeline at any frame, found from a snapshot
// kept every kSnapshotInterval frames and the few frames after it, so that a
// jump anywhere in a long movie costs about the same. The snapshots hold at
// most kMaxSnapshotPlacements placements; past that, jumps fold from the last
// one kept.
class TimelinePlacements {
public:
    static constexpr int kSnapshotInterval = 32;
    static constexpr size_t kMaxSnapshotPlacements = 1'000'000;

    explicit TimelinePlacements(const DisplayTimeline& timeline) : m_timeline(timeline) {}

    // The state after frames 0 to `frame` (clamped to the timeline).
    PlacementState at(int frame);
    size_t snapshotPlacements() const { return m_snapshotPlacements; }

private:
    const DisplayTimeline& m_timeline;
    std::map<int, PlacementState> m_snapshots;  // the state after each key frame
    size_t m_snapshotPlacements = 0;
    bool m_budgetSpent = false;
};

}  // namespace flash
