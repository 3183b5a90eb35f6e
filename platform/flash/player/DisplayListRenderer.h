#pragma once

#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/player/DisplayList.h"
#include "platform/flash/swf/DisplayTimeline.h"
#include "platform/flash/render/RasterCache.h"

#include <map>
#include <memory>

namespace flash {

// The movie's renderer: the root display list stepped frame by frame, with
// snapshots kept every few frames so that a jump replays only a short stretch.
// The snapshots hold at most kMaxSnapshotObjects display objects in all; past
// that, jumps replay from the last snapshot kept.
class DisplayListRenderer : public FrameRenderer {
public:
    explicit DisplayListRenderer(std::shared_ptr<const SwfMovie> movie);

    void showFrame(int frame) override;
    void paint(QPainter& painter, const QTransform& stageToView) override;
    void pointerMoved(QPointF stageTwips, bool buttonDown) override;

    int currentFrame() const { return m_current; }
    const DisplayList& displayList() const { return m_list; }
    CharacterDictionary& dictionary() { return m_dictionary; }
    const RasterCache& rasterCache() const { return m_rasterCache; }

    static constexpr int kSnapshotInterval = 32;
    static constexpr size_t kMaxSnapshotObjects = 1'000'000;
    size_t snapshotObjects() const { return m_snapshotObjects; }

private:
    void step();
    void jumpTo(int frame);
    void keepSnapshot();
    void updateButtons(DisplayList& list, const QTransform& parentWorld);

    std::shared_ptr<const SwfMovie> m_movie;
    CharacterDictionary m_dictionary;
    DisplayTimeline m_root;
    DisplayListStepper m_stepper;
    DisplayList m_list;
    int m_current = -1;
    std::map<int, DisplayList> m_snapshots;  // the list as shown at each key frame
    size_t m_snapshotObjects = 0;
    RasterCache m_rasterCache;
    QPointF m_pointer{-1e9, -1e9};
    bool m_pointerDown = false;
};

}  // namespace flash
