/*
 * Keeps rendered images between paints under a key of geometry, transform, colours, area and
 * content. A first miss only notes the key; a miss in the next paint too makes the image, if the
 * pixel budget allows. endPaint must close each paint, since it drops the unused images and turns
 * the keys noted now into the ones looked up next time.
 */
#include "platform/flash/render/RasterCache.h"

#include <QPainter>

#include <functional>

namespace flash {

namespace {

void combine(size_t& seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

bool RasterCache::Key::operator==(const Key& other) const
{
    return source == other.source && device == other.device && cx == other.cx && area == other.area
           && content == other.content;
}

// The hash leaves out the area's size, which is allowed because equality still compares it. The
// owner is in neither, as it only keeps the source address from being reused.
size_t RasterCache::KeyHash::operator()(const Key& key) const
{
    size_t seed = std::hash<const void*>()(key.source);
    for (double v : {key.device.m11(), key.device.m12(), key.device.m21(), key.device.m22(), key.device.dx(),
                     key.device.dy()})
        combine(seed, std::hash<double>()(v));
    for (int i = 0; i < 4; ++i) {
        combine(seed, std::hash<float>()(key.cx.mult[i]));
        combine(seed, std::hash<float>()(key.cx.add[i]));
    }
    combine(seed, std::hash<int>()(key.area.x()));
    combine(seed, std::hash<int>()(key.area.y()));
    combine(seed, key.content);
    return seed;
}

bool RasterCache::draw(QPainter& target, const QTransform& deviceToTarget, const Key& key, const Painter& paint)
{
    const QImage* image = find(key, [&] { return render(key, paint); });
    if (!image)
        return false;
    target.setTransform(deviceToTarget);
    target.drawImage(key.area.topLeft(), *image);
    return true;
}

const QImage* RasterCache::find(const Key& key, const std::function<QImage()>& make)
{
    auto entry = m_entries.find(key);
    if (entry == m_entries.end()) {
        // Only misses are noted, so an image dropped for lack of use needs two paints in a row to
        // return.
        m_seenNow.insert(key);
        const qint64 pixels = qint64(key.area.width()) * key.area.height();
        if (!m_seenBefore.count(key) || m_pixels + pixels > m_budget)
            return nullptr;
        entry = m_entries.emplace(key, Entry{make(), key.owner}).first;
        m_pixels += pixels;
    }
    entry->second.used = true;
    // The map does not move its entries, so the pointer holds until endPaint erases the entry.
    return &entry->second.image;
}

QImage RasterCache::render(const Key& key, const Painter& paint) const
{
    QImage image(key.area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // Shifting by whole pixels puts the area's corner at the image's origin and keeps the
    // sub-pixel offset.
    paint(painter, key.device * QTransform::fromTranslate(-key.area.x(), -key.area.y()));
    return image;
}

void RasterCache::endPaint(qint64 visiblePixels)
{
    // A view of 1920 by 1080 allows 8294400 pixels, four times its area; small views still get
    // 65536.
    m_budget = std::max<qint64>(4 * visiblePixels, 256 * 256);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->second.used) {
            m_pixels -= qint64(it->first.area.width()) * it->first.area.height();
            it = m_entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    m_seenBefore.swap(m_seenNow);
    m_seenNow.clear();
}

}  // namespace flash
