#pragma once

#include "platform/flash/player/DisplayObject.h"
#include "platform/flash/render/RasterCache.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <functional>
#include <span>

namespace flash {

// Paints a display list with QPainter, antialiased, vectors at the output
// resolution. It reads decoded characters only; nothing here parses tags.
// Shapes and texts wholly outside the painter's clip are skipped; with a
// cache, those drawn at the same place as in the previous paint are copied
// from it instead of being rasterized again.
class DisplayListPainter {
public:
    explicit DisplayListPainter(QPainter& painter, RasterCache* cache = nullptr) : m_painter(painter), m_cache(cache) {}

    // `underneath`: what scripts drew on the clip that holds the list (the root), painted first.
    void paint(const DisplayList& list, const QTransform& stageToDevice, const Drawing* underneath = nullptr);
    // The text field with the keyboard focus shows its caret and selection.
    void setFocus(const DisplayObject* focus) { m_focus = focus; }

    // The area a mask object covers, in the coordinates `world` maps to.
    static QPainterPath coverageOf(const DisplayObject& object, const QTransform& world);

private:
    // Paints list entries from `index` up to depth `lastDepth` (inclusive), leaving
    // `index` at the first entry not painted.
    void paintRange(const DisplayList& list, size_t& index, int lastDepth, const QTransform& world,
                    const ColorTransform& cx);
    void skipRange(const DisplayList& list, size_t& index, int lastDepth);
    // The objects of `list` from `index` that `mask` clips, through the mask's coverage.
    void paintMasked(const DisplayList& list, size_t& index, const DisplayObject& mask, const QTransform& world,
                     const ColorTransform& cx);
    // An object with a script's mask, through that mask.
    void paintScriptMasked(const DisplayObject& object, const QTransform& parentWorld, const ColorTransform& parentCx);
    QRect maskArea(const DisplayObject& mask, const QTransform& parentWorld) const;
    const QImage* keptCoverage(const DisplayObject& mask, const QTransform& worldToLayer, QSize size, bool throughPixels,
                               QImage& made);
    QImage maskCoverage(const DisplayObject& mask, const QTransform& worldToLayer, QSize size,
                        bool throughPixels) const;
    void paintThroughCoverage(const QImage& coverage, QPoint origin,
                              const std::function<void(DisplayListPainter&)>& paintLayer);
    void paintCoverage(const DisplayObject& object, const QTransform& world);
    // A painter for a layer of this one's, sharing its settings; `painter` paints in the layer's pixels.
    DisplayListPainter layerPainter(QPainter& painter) const;
    void paintObject(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    // The object itself, whatever mask a script gave it.
    void paintUnmasked(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    // What the object itself draws, with `world` and `cx` already its own.
    void paintContent(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    void paintAttachedBitmap(const AttachedBitmap& bitmap, const QTransform& world, const ColorTransform& cx);
    bool paintNineSliced(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    // An object with filters, a blend mode or a background: drawn into a layer
    // of its own, filtered, then composited.
    void paintLayered(const DisplayObject& object, const QTransform& world, const ColorTransform& parentCx);
    void paintIntoLayer(const DisplayObject& object, const QTransform& toLayer, QPointF viewScale);
    // Shapes, morph shapes and static texts: culled, cached or drawn.
    void paintLeaf(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    void drawLeaf(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    void paintShape(std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths,
                    const QTransform& world, const ColorTransform& cx);
    void fillPath(const QPainterPath& path, const FillStyle& style, const ColorTransform& cx);
    void strokePath(const LinePath& line, const LineStyle& style, const QTransform& world, const ColorTransform& cx);
    QBrush brushFor(const FillStyle& style, const ColorTransform& cx);

    QPainter& m_painter;
    RasterCache* m_cache = nullptr;
    const DisplayObject* m_focus = nullptr;
    QTransform m_deviceBase;  // the painter's coordinates to device pixels
    QRect m_visibleDevice;    // device pixels inside the painter's clip
    bool m_cacheUsable = false;
    QPointF m_viewScale{1.0, 1.0};  // device pixels per stage pixel, across and down
    bool m_insideLayer = false;     // painting into a parent's layer, which alpha and erase act on
    bool m_coverageOnly = false;    // painting a mask's coverage: areas only, opaque
    bool m_insideMask = false;      // painting a mask: the script masks of what it holds do not apply
};

}  // namespace flash
