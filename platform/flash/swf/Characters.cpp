#include "platform/flash/swf/Characters.h"

#include "platform/flash/swf/MorphShapeDecoder.h"


namespace flash {

namespace {

// Tweens use a few ratios each; a movie that keeps asking for new ones
// starts the cache again instead of growing it without bound.
constexpr size_t kMorphCacheLimit = 512;

}  // namespace

const MorphShapeCharacter::Frame& MorphShapeCharacter::at(uint16_t ratio) const
{
    auto found = m_frames.find(ratio);
    if (found != m_frames.end())
        return *found->second;
    if (m_frames.size() >= kMorphCacheLimit)
        m_frames.clear();
    const double t = ratio / 65535.0;
    auto frame = std::make_unique<Frame>();
    frame->styles = interpolateStyles(startStyles, endStyles, t);
    frame->paths = buildShapePaths(interpolateEdges(startEdges, endEdges, t), 1, Qt::OddEvenFill);
    return *m_frames.emplace(ratio, std::move(frame)).first->second;
}

const QImage& BitmapCharacter::transformed(const ColorTransform& cx) const
{
    if (m_lastImage.isNull() || !(m_lastTransform == cx)) {
        m_lastImage = cx.apply(image);
        m_lastTransform = cx;
    }
    return m_lastImage;
}

void FontCharacter::setCodes(const std::vector<uint16_t>& codes)
{
    m_glyphByCode.clear();
    for (size_t glyph = 0; glyph < codes.size(); ++glyph)
        m_glyphByCode.emplace(codes[glyph], static_cast<int>(glyph));
}

int FontCharacter::glyphForCode(uint16_t code) const
{
    const auto found = m_glyphByCode.find(code);
    return found == m_glyphByCode.end() ? -1 : found->second;
}

}  // namespace flash
