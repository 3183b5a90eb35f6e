/*
 * Decodes the filter list and blend mode of a placed object and merges such changes into its
 * current effects. readFilterList() takes a count and calls readFilter() for each entry, which
 * picks the record layout by the leading id and fills one Filter through the small read helpers.
 * The records carry no length, so their fields have to be consumed in exact order for the next
 * filter to be found. EffectsChange::applyTo() overwrites just the members that a change holds.
 */
#include "platform/flash/swf/DisplayEffects.h"

#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

// Kernels and gradients larger than this are damage, not art.
constexpr int kMaxKernelCells = 15 * 15;

// Reads three flags and a 5-bit pass count, or four flags and a 4-bit count when `withOnTop` is
// set. Either form fills exactly one byte.
void readShadowFlags(SwfBitReader& reader, Filter& filter, bool withOnTop)
{
    filter.inner = reader.flag();
    filter.knockout = reader.flag();
    filter.compositeSource = reader.flag();
    if (withOnTop)
        filter.onTop = reader.flag();
    filter.passes = static_cast<int>(reader.ubits(withOnTop ? 4 : 5));
    reader.align();
}

void readBlur(SwfBitReader& reader, Filter& filter)
{
    filter.blurX = reader.fixed16();
    filter.blurY = reader.fixed16();
}

void readGradient(SwfBitReader& reader, Filter& filter)
{
    // The record holds all colours first and then all ratios, so the colours wait in a vector
    // until their ratios come. A ratio byte of 51 becomes 0.2.
    const int count = reader.u8();
    std::vector<QColor> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back(readRgba(reader));
    for (int i = 0; i < count; ++i)
        filter.gradient.append({reader.u8() / 255.0, colors[static_cast<size_t>(i)]});
}

bool readFilter(SwfBitReader& reader, Filter& filter)
{
    const int id = reader.u8();
    if (id > static_cast<int>(Filter::Kind::GradientBevel))
        return false;
    filter.kind = static_cast<Filter::Kind>(id);
    switch (filter.kind) {
    case Filter::Kind::DropShadow:
        filter.color = readRgba(reader);
        readBlur(reader, filter);
        filter.angle = reader.fixed16();
        filter.distance = reader.fixed16();
        filter.strength = reader.fixed8();
        readShadowFlags(reader, filter, false);
        break;
    case Filter::Kind::Blur:
        readBlur(reader, filter);
        // The pass count takes the top five bits of its byte; align() drops the other three.
        filter.passes = static_cast<int>(reader.ubits(5));
        reader.align();
        break;
    case Filter::Kind::Glow:
        filter.color = readRgba(reader);
        readBlur(reader, filter);
        filter.strength = reader.fixed8();
        readShadowFlags(reader, filter, false);
        break;
    case Filter::Kind::Bevel:
        filter.color = readRgba(reader);
        filter.highlight = readRgba(reader);
        readBlur(reader, filter);
        filter.angle = reader.fixed16();
        filter.distance = reader.fixed16();
        filter.strength = reader.fixed8();
        readShadowFlags(reader, filter, true);
        break;
    case Filter::Kind::GradientGlow:
    case Filter::Kind::GradientBevel:
        readGradient(reader, filter);
        readBlur(reader, filter);
        filter.angle = reader.fixed16();
        filter.distance = reader.fixed16();
        filter.strength = reader.fixed8();
        readShadowFlags(reader, filter, true);
        break;
    case Filter::Kind::Convolution: {
        filter.matrixX = reader.u8();
        filter.matrixY = reader.u8();
        // Both sides are bytes, so a damaged record could ask for 255 * 255 = 65025 values; the
        // limit stops it before the kernel is read.
        if (filter.matrixX * filter.matrixY > kMaxKernelCells)
            return false;
        filter.divisor = reader.f32();
        filter.bias = reader.f32();
        for (int i = 0; i < filter.matrixX * filter.matrixY; ++i)
            filter.kernel.push_back(reader.f32());
        filter.color = readRgba(reader);
        const uint8_t flags = reader.u8();
        filter.clamp = flags & 0x02;
        filter.preserveAlpha = flags & 0x01;
        break;
    }
    case Filter::Kind::ColorMatrix:
        for (float& value : filter.matrix)
            value = reader.f32();
        break;
    }
    filter.passes = std::max(filter.passes, 0);
    // Reads past the end are noticed here, once for the whole record, and fail the filter.
    return !reader.overrun();
}

}  // namespace

std::shared_ptr<const FilterList> readFilterList(SwfBitReader& reader)
{
    const int count = reader.u8();
    auto filters = std::make_shared<FilterList>();
    for (int i = 0; i < count; ++i) {
        Filter filter;
        if (!readFilter(reader, filter)) {
            reader.skip(reader.remaining());  // an unknown filter: its size is unknown too
            // One bad entry discards the whole list, including the filters already decoded.
            return nullptr;
        }
        filters->push_back(std::move(filter));
    }
    if (filters->empty())
        return nullptr;
    return filters;
}

void EffectsChange::applyTo(DisplayEffects& effects) const
{
    // A set optional holding a null pointer is a change too: it clears the filters, while an unset
    // one keeps them.
    if (filters)
        effects.filters = *filters;
    if (blendMode)
        effects.blendMode = *blendMode;
    if (cacheAsBitmap)
        effects.cacheAsBitmap = *cacheAsBitmap;
    if (opaqueBackground)
        effects.opaqueBackground = *opaqueBackground;
}

BlendMode blendModeOf(uint8_t value)
{
    if (value < static_cast<uint8_t>(BlendMode::Normal) || value > static_cast<uint8_t>(BlendMode::HardLight))
        return BlendMode::Normal;
    return static_cast<BlendMode>(value);
}

}  // namespace flash
