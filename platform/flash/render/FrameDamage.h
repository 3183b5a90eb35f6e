#pragma once

#include "platform/flash/player/DisplayObject.h"

#include <QRect>
#include <QRegion>
#include <QTransform>

#include <unordered_map>

namespace flash {

class Drawing;

// What differs on the stage from the frame last painted, in device pixels:
// the areas of the objects on the stage moved, changed, added or removed,
// each grown by its filters and strokes. A new view, or what the comparison
// cannot see into (a script's drawing on the stage), makes all of it differ.
class FrameDamage {
public:
    // The pixels of `view` that differ between the frame last recorded and `list` now.
    QRegion since(const DisplayList& list, const Drawing* underneath, const QTransform& stageToDevice,
                  const QRect& view) const;
    // Remembers `list` as the frame painted.
    void record(const DisplayList& list, const QTransform& stageToDevice, const QRect& view);
    // Forgets the frame painted: all of the next view differs.
    void reset() { m_known = false; }

private:
    struct Seen {
        size_t digest = 0;
        bool comparable = false;  // false: the digest cannot see its changes
        QRect area;
    };
    static Seen seen(const DisplayObject& object, const QTransform& stageToDevice);

    std::unordered_map<const DisplayObject*, Seen> m_painted;
    QTransform m_stageToDevice;
    QRect m_view;
    bool m_known = false;
};

}  // namespace flash
