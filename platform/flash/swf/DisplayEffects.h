#pragma once

#include "platform/flash/swf/SwfBitReader.h"

#include <QColor>
#include <QGradientStops>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace flash {

// One bitmap filter of a placed object, with the values its record gives.
// Distances and blur amounts are in stage pixels.
struct Filter {
    enum class Kind : uint8_t {
        DropShadow = 0, Blur = 1, Glow = 2, Bevel = 3, GradientGlow = 4, Convolution = 5, ColorMatrix = 6,
        GradientBevel = 7
    };
    Kind kind = Kind::Blur;
    double blurX = 0, blurY = 0;
    double angle = 0;      // radians, clockwise on screen
    double distance = 0;
    double strength = 1;
    int passes = 1;        // box-blur passes (the quality)
    bool inner = false;
    bool knockout = false;
    bool compositeSource = true;  // false: the object itself is hidden, only the effect shows
    bool onTop = false;           // bevels: the full bevel, drawn over the object
    QColor color;                 // shadow, glow; the shadow of a bevel
    QColor highlight;             // bevel
    QGradientStops gradient;      // gradient glow and bevel, ratios 0..1 in file order

    // Convolution.
    int matrixX = 0, matrixY = 0;
    float divisor = 1, bias = 0;
    std::vector<float> kernel;  // matrixY rows of matrixX
    bool clamp = true;
    bool preserveAlpha = true;

    // Colour matrix: four rows of five (r, g, b, a, offset in 0..255 units).
    std::array<float, 20> matrix{};
};

using FilterList = std::vector<Filter>;

// The ways an object's pixels meet what lies below it.
enum class BlendMode : uint8_t {
    Normal = 1, Layer, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase, Overlay,
    HardLight
};

// How a placed object is composited: filters, blend mode and bitmap caching.
struct DisplayEffects {
    std::shared_ptr<const FilterList> filters;  // null or non-empty
    BlendMode blendMode = BlendMode::Normal;
    bool cacheAsBitmap = false;
    std::optional<QColor> opaqueBackground;

    bool hasFilters() const { return filters && !filters->empty(); }
    // Drawn through a layer of its own rather than straight to its parent; a
    // cached bitmap is such a layer, kept while the object does not change.
    bool needsLayer() const
    {
        return hasFilters() || blendMode != BlendMode::Normal || cacheAsBitmap || opaqueBackground.has_value();
    }
};

// The effects a PlaceObject3 sets; what it leaves out stays as it was.
struct EffectsChange {
    std::optional<std::shared_ptr<const FilterList>> filters;
    std::optional<BlendMode> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<QColor> opaqueBackground;

    void applyTo(DisplayEffects& effects) const;
};

// Reads a FILTERLIST; null when it is empty. A damaged list leaves `reader` overrun.
std::shared_ptr<const FilterList> readFilterList(SwfBitReader& reader);
// A blend mode byte: 0 and values past the last mode are normal.
BlendMode blendModeOf(uint8_t value);

}  // namespace flash
