#pragma once

#include "platform/flash/swf/ColorTransform.h"

#include <QImage>
#include <QRect>
#include <QTransform>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class QPainter;

namespace flash {

// The pixels of shapes and texts that were drawn at the same place in the
// previous paint. A still backdrop behind moving characters is rasterized
// once, then copied; an object that moves is drawn directly and costs one
// lookup. Images are rendered at the device's own pixel grid with the same
// sub-pixel offset, so a copy matches the direct drawing.
class RasterCache {
public:
    struct Key {
        const void* source = nullptr;  // the decoded geometry drawn (a character or a morph frame)
        QTransform device;             // its coordinates to device pixels
        ColorTransform cx;
        QRect area;                    // the device pixels it may touch
        // Kept alive with its image, so that no other geometry takes its address.
        std::shared_ptr<const void> owner;
        size_t content = 0;  // for layers: a digest of everything the layer shows

        bool operator==(const Key& other) const;
    };
    // Paints the object through `painter`, whose transform maps to the image's pixels by `world`.
    using Painter = std::function<void(QPainter& painter, const QTransform& world)>;

    // Draws the object from the cache into `target` (whose transform is set to
    // `deviceToTarget`) and returns true, when it was drawn with the same key
    // in the previous paint; returns false when the caller draws it directly.
    bool draw(QPainter& target, const QTransform& deviceToTarget, const Key& key, const Painter& paint);
    // A finished picture (a filtered layer) kept under `key`: made by `make`
    // and kept when the key was also used in the previous paint; null when
    // the caller should make it itself this time.
    const QImage* find(const Key& key, const std::function<QImage()>& make);
    // Ends a paint: forgets the images not drawn in it. `visiblePixels` sizes the memory budget.
    void endPaint(qint64 visiblePixels);

    qint64 cachedPixels() const { return m_pixels; }

private:
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        QImage image;
        std::shared_ptr<const void> owner;
        bool used = true;
    };
    QImage render(const Key& key, const Painter& paint) const;

    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::unordered_set<Key, KeyHash> m_seenBefore;
    std::unordered_set<Key, KeyHash> m_seenNow;
    qint64 m_pixels = 0;
    qint64 m_budget = 4096 * 4096;
};

}  // namespace flash
