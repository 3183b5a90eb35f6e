/*
 * Fills the caches behind drawn characters: interpolated morph frames, decoded pixels, the last
 * colour-transformed picture and glyphs by code. Bitmap pixels are kept only once BitmapMemory has
 * accepted their charge, and it may later call releasePixels on bitmaps not drawn in the current
 * paint. An image reference from pixels or transformed can therefore turn null afterwards.
 */
#include "platform/flash/swf/Characters.h"

#include "platform/flash/swf/BitmapMemory.h"
#include "platform/flash/swf/MorphInterpolation.h"

#include <algorithm>
#include <cmath>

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
    // Clearing destroys the frames, so a reference returned earlier must not be used after a call
    // with a new ratio.
    if (m_frames.size() >= kMorphCacheLimit)
        m_frames.clear();
    const double t = ratio / 65535.0;
    auto frame = std::make_unique<Frame>();
    frame->styles = interpolateStyles(startStyles, endStyles, t);
    frame->paths = buildShapePaths(interpolateEdges(startEdges, endEdges, t), 1, Qt::OddEvenFill);
    return *m_frames.emplace(ratio, std::move(frame)).first->second;
}

BitmapCharacter::BitmapCharacter(uint16_t id, QSize size, Decoder decoder, std::shared_ptr<BitmapMemory> memory)
    : Character(Kind::Bitmap, id), m_size(size), m_decoder(std::move(decoder)), m_memory(std::move(memory))
{
}

BitmapCharacter::~BitmapCharacter()
{
    // BitmapMemory keys its holdings by address; without this, makeRoom could call into a
    // destroyed bitmap.
    m_memory->forget(*this);
}

QSize BitmapCharacter::decodeSizeFor(double scale) const
{
    const qint64 full = qint64(m_size.width()) * m_size.height();
    if (full <= kMaxFullPixels)
        return m_size;
    // Halved while it is still no smaller than shown, and until it fits.
    double factor = 1.0;
    // For 10000 x 8000, scale 0.1 halves the factor to 0.125 and gives 1250 x 1000. Scale 1 leaves
    // it at 1 here, and the next loop brings it to 0.25, giving 2500 x 2000.
    while (factor > 1.0 / 1024 && scale <= factor / 2)
        factor /= 2;
    while (double(full) * factor * factor > double(kMaxFullPixels))
        factor /= 2;
    return QSize(std::max(1, int(std::ceil(m_size.width() * factor))),
                 std::max(1, int(std::ceil(m_size.height() * factor))));
}

bool BitmapCharacter::hold(QImage& held, QImage image) const
{
    // The old image's bytes are credited first, so that the new one can use them; on refusal held
    // stays null.
    m_memory->credit(*this, held.sizeInBytes());
    held = QImage();
    if (image.isNull() || !m_memory->charge(*this, image.sizeInBytes()))
        return false;
    held = std::move(image);
    return true;
}

const QImage& BitmapCharacter::pixels(double scale) const
{
    const QSize wanted = decodeSizeFor(scale);
    if (m_damaged || (!m_pixels.isNull() && m_pixels.width() >= wanted.width() && m_pixels.height() >= wanted.height())) {
        m_memory->touch(*this);
        return m_pixels;
    }
    releasePixels();
    // Charged before decoding, so that a refused picture costs nothing.
    const qint64 wantedBytes = qint64(wanted.width()) * wanted.height() * 4;
    // A refusal leaves m_damaged unset, so the next call tries again.
    if (!m_memory->charge(*this, wantedBytes))
        return m_pixels;
    QImage image = m_decoder(wanted);
    // Takes back the estimate, as hold charges the image's real size.
    m_memory->credit(*this, wantedBytes);
    if (image.isNull() || qint64(image.width()) * image.height() > qint64(wanted.width()) * wanted.height()) {
        m_damaged = true;
        return m_pixels;
    }
    hold(m_pixels, std::move(image));
    return m_pixels;
}

const QImage& BitmapCharacter::transformed(const ColorTransform& cx, double scale) const
{
    const QImage& base = pixels(scale);
    if (base.isNull())
        return base;
    if (m_lastImage.isNull() || !(m_lastTransform == cx) || m_lastImage.size() != base.size()) {
        m_lastTransform = cx;
        // base refers to m_pixels; charge touches this bitmap first, so making room for the result
        // cannot release it.
        if (!hold(m_lastImage, cx.apply(base)))
            return m_lastImage;
    }
    return m_lastImage;
}

void BitmapCharacter::releasePixels() const
{
    m_memory->credit(*this, m_pixels.sizeInBytes() + m_lastImage.sizeInBytes());
    m_pixels = QImage();
    m_lastImage = QImage();
}

void FontCharacter::setCodes(const std::vector<uint16_t>& codes)
{
    m_glyphByCode.clear();
    // emplace keeps the first glyph of a repeated code: codes 65, 66, 65 map 65 to 0 and 66 to 1.
    for (size_t glyph = 0; glyph < codes.size(); ++glyph)
        m_glyphByCode.emplace(codes[glyph], static_cast<int>(glyph));
}

int FontCharacter::glyphForCode(uint16_t code) const
{
    const auto found = m_glyphByCode.find(code);
    return found == m_glyphByCode.end() ? -1 : found->second;
}

}  // namespace flash
