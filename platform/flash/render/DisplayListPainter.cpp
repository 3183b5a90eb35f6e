#include "platform/flash/render/DisplayListPainter.h"

#include "platform/flash/render/TextFieldPainter.h"
#include "platform/flash/render/BlendCompositor.h"
#include "platform/flash/render/FilterPainter.h"
#include "platform/flash/render/LayerDigest.h"
#include "platform/flash/render/NineSlice.h"
#include "platform/flash/render/ObjectBounds.h"
#include "platform/flash/render/StrokeStyle.h"
#include "platform/flash/render/VideoPainter.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <span>

namespace flash {

namespace {

// The gradient square of the format: -16384..16384 twips before the gradient matrix.
constexpr double kGradientHalfSize = 16384.0;

QGradientStops transformedStops(const QGradientStops& stops, const ColorTransform& cx)
{
    QGradientStops out = stops;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& stop : out) {
        stop.first = std::clamp(stop.first, 0.0, 1.0);
        stop.second = cx.apply(stop.second);
    }
    // Qt keeps one stop per position, Flash makes a hard edge of a repeated
    // ratio: move repeats apart by far less than a ratio step.
    constexpr double kApart = 1e-6;
    for (qsizetype i = 1; i < out.size(); ++i)
        out[i].first = std::max(out[i].first, out[i - 1].first + kApart);
    for (qsizetype i = out.size() - 1; i >= 0 && out[i].first > 1.0 - kApart * (out.size() - 1 - i); --i)
        out[i].first = 1.0 - kApart * static_cast<double>(out.size() - 1 - i);
    return out;
}

double toLinear(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double toSrgb(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Gradients in the linear RGB mode blend their colours in linear light; Qt
// blends in sRGB, so each span between stops gets stops of its own, close
// enough together that the sRGB blend between them follows the linear one.
QGradientStops linearRgbStops(const QGradientStops& stops)
{
    constexpr int kSteps = 8;
    QGradientStops out;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const auto& [from, a] = stops[i];
        const auto& [to, b] = stops[i + 1];
        for (int step = 0; step < kSteps; ++step) {
            const double t = static_cast<double>(step) / kSteps;
            auto mix = [t](double x, double y) { return toSrgb(toLinear(x) + (toLinear(y) - toLinear(x)) * t); };
            out.append({from + (to - from) * t,
                        QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                                         a.alphaF() + (b.alphaF() - a.alphaF()) * t)});
        }
    }
    out.append(stops.back());
    return out;
}

QGradient::Spread spreadFor(int mode)
{
    return mode == 1 ? QGradient::ReflectSpread : mode == 2 ? QGradient::RepeatSpread : QGradient::PadSpread;
}

// How many device pixels one bitmap pixel covers, along its longer side.
double deviceScaleOf(const QTransform& bitmapToDevice)
{
    return std::max(std::hypot(bitmapToDevice.m11(), bitmapToDevice.m12()),
                    std::hypot(bitmapToDevice.m21(), bitmapToDevice.m22()));
}

const QImage& imageFor(const BitmapCharacter& bitmap, const ColorTransform& cx, const QTransform& bitmapToDevice)
{
    const double scale = deviceScaleOf(bitmapToDevice);
    return cx.isIdentity() || cx.isAlphaOnly() ? bitmap.pixels(scale) : bitmap.transformed(cx, scale);
}

// Maps the pixels of `image` onto the bitmap's own pixels; a large picture
// shown small is decoded at less than its size.
QTransform imageToBitmap(const BitmapCharacter& bitmap, const QImage& image)
{
    if (image.isNull() || image.size() == bitmap.size())
        return {};
    return QTransform::fromScale(double(bitmap.size().width()) / image.width(),
                                 double(bitmap.size().height()) / image.height());
}

// The picture a bitmap fill paints, a bitmap of the movie's or a script's
// BitmapData, and how its pixels map onto the fill's bitmap pixels.
struct FillPicture {
    QImage image;  // null: nothing to paint
    QTransform toBitmap;
};

FillPicture fillPicture(const FillStyle& style, const ColorTransform& cx, const QTransform& bitmapToDevice)
{
    if (style.surface) {
        const QImage& pixels = style.surface->pixels();
        return {cx.isIdentity() || cx.isAlphaOnly() || pixels.isNull() ? pixels : cx.apply(pixels), {}};
    }
    if (!style.bitmap)
        return {};
    const QImage& image = imageFor(*style.bitmap, cx, bitmapToDevice);
    return {image, imageToBitmap(*style.bitmap, image)};
}

// Where a shape may paint, in its own twips, and how far beyond that in device
// pixels (strokes that keep their width whatever the scale, antialiasing).
struct PaintedBounds {
    QRectF local;
    double deviceMargin = 2.0;
    int elements = 0;  // path elements to rasterize
};

// Below this many path elements (a rectangle, a triangle) rasterizing costs
// about what copying the pixels costs, so such shapes are not cached.
constexpr int kCacheWorthyElements = 12;

// A layer larger than this (a blur of a huge object) is not drawn at all.
constexpr qint64 kMaxLayerPixels = 4096 * 4096;

void addShapeBounds(PaintedBounds& out, std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths)
{
    for (size_t g = 0; g < paths.size() && g < styles.size(); ++g) {
        for (const FillPath& fill : paths[g].fills) {
            out.local |= fill.path.controlPointRect();
            out.elements += fill.path.elementCount();
        }
        for (const LinePath& line : paths[g].lines) {
            if (static_cast<size_t>(line.style) >= styles[g].lines.size())
                continue;
            out.elements += 2 * line.path.elementCount();
            const LineStyle& style = styles[g].lines[static_cast<size_t>(line.style)];
            // Miter joins reach out to the limit times the half width; be generous.
            const double reach = style.width * std::max(1.0, style.miterLimit);
            out.local |= line.path.controlPointRect().adjusted(-reach, -reach, reach, reach);
            out.deviceMargin = std::max(out.deviceMargin, 2.0 + style.width / 20.0 * std::max(1.0, style.miterLimit));
        }
    }
}

PaintedBounds paintedBounds(const DisplayObject& object, const void*& geometry)
{
    PaintedBounds out;
    const Character* c = object.character.get();
    switch (c->kind) {
    case Character::Kind::Shape: {
        const auto* shape = static_cast<const ShapeCharacter*>(c);
        addShapeBounds(out, shape->styles, shape->paths);
        geometry = shape;
        break;
    }
    case Character::Kind::MorphShape: {
        const auto& frame = static_cast<const MorphShapeCharacter*>(c)->at(object.ratio);
        addShapeBounds(out, std::span(&frame.styles, 1), frame.paths);
        geometry = &frame;
        break;
    }
    case Character::Kind::Text: {
        const auto* text = static_cast<const TextCharacter*>(c);
        for (const TextRun& run : text->runs) {
            out.local |= text->matrix.mapRect(run.path.controlPointRect());
            out.elements += run.path.elementCount();
        }
        geometry = text;
        break;
    }
    default:
        geometry = c;
        break;
    }
    return out;
}

bool isScaleAndTranslate(const QTransform& t)
{
    return t.type() <= QTransform::TxScale;
}

// A clipped bitmap fill: the bitmap, with its outermost rows, columns and
// corner pixels drawn out over the rest of `reach` (in bitmap pixels), as the
// Flash Player extends the edges of a bitmap smaller than its shape.
void drawClamped(QPainter& painter, const QImage& image, const QRectF& reach)
{
    const double w = image.width(), h = image.height();
    painter.drawImage(QPointF(0, 0), image);
    if (image.isNull())
        return;
    const double left = std::max(0.0, -reach.left()), top = std::max(0.0, -reach.top());
    const double right = std::max(0.0, reach.right() - w), bottom = std::max(0.0, reach.bottom() - h);
    if (top > 0)
        painter.drawImage(QRectF(0, -top, w, top), image, QRectF(0, 0, w, 1));
    if (bottom > 0)
        painter.drawImage(QRectF(0, h, w, bottom), image, QRectF(0, h - 1, w, 1));
    if (left > 0)
        painter.drawImage(QRectF(-left, 0, left, h), image, QRectF(0, 0, 1, h));
    if (right > 0)
        painter.drawImage(QRectF(w, 0, right, h), image, QRectF(w - 1, 0, 1, h));
    const auto corner = [&](double x, double y, double cw, double ch, int px, int py) {
        if (cw > 0 && ch > 0)
            painter.fillRect(QRectF(x, y, cw, ch), image.pixelColor(px, py));
    };
    corner(-left, -top, left, top, 0, 0);
    corner(w, -top, right, top, image.width() - 1, 0);
    corner(-left, h, left, bottom, 0, image.height() - 1);
    corner(w, h, right, bottom, image.width() - 1, image.height() - 1);
}

void addShapeCoverage(QPainterPath& out, const std::vector<GroupPaths>& paths, const QTransform& world)
{
    for (const GroupPaths& group : paths)
        for (const FillPath& fill : group.fills)
            out.addPath(world.map(fill.path));
}

// Filters keep an object as a bitmap whatever its cacheAsBitmap says, as in the Flash Player.
bool cachedAsBitmap(const DisplayObject& object)
{
    return object.effects.cacheAsBitmap || object.effects.hasFilters();
}

// A bitmap-cached mask over depths up to `lastDepth` shows the bitmap-cached
// objects through its pixels and the others through its fills: the last depth
// of the run from `index` shown the same way. A mask in the run takes its
// whole range with it.
int lastDepthOfRun(const DisplayList& list, size_t index, int lastDepth)
{
    const bool bitmaps = cachedAsBitmap(*list[index]);
    int end = list[index]->depth;
    for (size_t i = index; i < list.size() && list[i]->depth <= lastDepth; ++i) {
        const DisplayObject& object = *list[i];
        if (object.depth > end && cachedAsBitmap(object) != bitmaps)
            break;
        end = std::max({end, object.depth, std::min<int>(object.clipDepth, lastDepth)});
    }
    return end;
}

// The last depth up to `lastDepth` before the next object from `index` on
// that a script masks: that object shows through its own mask alone.
int lastDepthBeforeScriptMasked(const DisplayList& list, size_t index, int lastDepth)
{
    for (size_t i = index + 1; i < list.size() && list[i]->depth <= lastDepth; ++i)
        if (list[i]->scriptMask)
            return list[i]->depth - 1;
    return lastDepth;
}

// The pixels of `visible` that `area` reaches. It is clipped while still in
// floating point: a shape scaled far beyond the device reaches past the range
// of an int.
QRect pixelsWithin(const QRectF& area, const QRect& visible)
{
    const QRectF clipped = area & QRectF(visible);
    return clipped.isNull() ? QRect() : clipped.toAlignedRect() & visible;
}

}  // namespace

void DisplayListPainter::paint(const DisplayList& list, const QTransform& stageToDevice, const Drawing* underneath)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setTransform(QTransform());
    m_deviceBase = m_painter.deviceTransform();
    QRectF visible(0, 0, m_painter.device()->width(), m_painter.device()->height());
    if (m_painter.hasClipping())
        visible &= m_painter.clipBoundingRect();
    m_visibleDevice = m_deviceBase.mapRect(visible).toAlignedRect();
    m_cacheUsable = m_cache && isScaleAndTranslate(m_deviceBase) && m_painter.paintEngine()
                    && m_painter.paintEngine()->type() == QPaintEngine::Raster;
    if (underneath)
        paintShape(underneath->styles(), underneath->paths(), stageToDevice, ColorTransform{});
    const QTransform stageToPixels = stageToDevice * m_deviceBase;
    m_viewScale = QPointF(std::hypot(stageToPixels.m11(), stageToPixels.m12()),
                          std::hypot(stageToPixels.m21(), stageToPixels.m22())) * 20.0;
    size_t index = 0;
    paintRange(list, index, -1, stageToDevice, ColorTransform{});
    m_painter.restore();
    if (m_cacheUsable)
        m_cache->endPaint(qint64(m_visibleDevice.width()) * m_visibleDevice.height());
}

void DisplayListPainter::paintRange(const DisplayList& list, size_t& index, int lastDepth, const QTransform& world,
                              const ColorTransform& cx)
{
    while (index < list.size() && (lastDepth < 0 || list[index]->depth <= lastDepth)) {
        const DisplayObject& object = *list[index++];
        if (object.clipDepth == 0) {
            if (object.visible && !object.maskedObject)  // a script's mask shows only what it masks
                paintObject(object, world, cx);
            continue;
        }
        paintMasked(list, index, object, world, cx);
    }
}

void DisplayListPainter::skipRange(const DisplayList& list, size_t& index, int lastDepth)
{
    while (index < list.size() && list[index]->depth <= lastDepth)
        ++index;
}

DisplayListPainter DisplayListPainter::layerPainter(QPainter& painter) const
{
    DisplayListPainter sub(painter, m_cacheUsable ? m_cache : nullptr);
    sub.m_focus = m_focus;
    sub.m_cacheUsable = m_cacheUsable;
    sub.m_viewScale = m_viewScale;
    sub.m_insideLayer = m_insideLayer;
    sub.m_coverageOnly = m_coverageOnly;
    sub.m_insideMask = m_insideMask;
    sub.m_visibleDevice = QRect(0, 0, painter.device()->width(), painter.device()->height());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    return sub;
}

// A mask: the objects above it up to its clip depth show only where it
// covers, through its antialiased coverage rather than a hard clip, as in the
// Flash Player. Masks inside the masked objects or inside the mask nest.
// A mask shows what it masks through its fills, opaque whatever their colour,
// its strokes left out; when the mask and a masked object are both cached as
// bitmaps, that object shows through the mask's pixels instead, their alpha,
// strokes and filters included.
void DisplayListPainter::paintMasked(const DisplayList& list, size_t& index, const DisplayObject& mask,
                                     const QTransform& world, const ColorTransform& cx)
{
    const QRect area = maskArea(mask, world);
    if (area.isEmpty()) {
        skipRange(list, index, mask.clipDepth);
        return;
    }
    const bool maskIsBitmap = cachedAsBitmap(mask);
    const QTransform worldToLayer = world * m_deviceBase * QTransform::fromTranslate(-area.x(), -area.y());
    QImage made[2];
    const QImage* coverage[2] = {nullptr, nullptr};  // through the fills, through the pixels
    while (index < list.size() && list[index]->depth <= mask.clipDepth) {
        const DisplayObject& next = *list[index];
        if (next.scriptMask) {  // a script's mask takes the place of the timeline's
            ++index;
            if (next.visible && !next.maskedObject)
                paintObject(next, world, cx);
            continue;
        }
        const bool throughPixels = maskIsBitmap && cachedAsBitmap(next);
        const int lastDepth = lastDepthBeforeScriptMasked(
            list, index, maskIsBitmap ? lastDepthOfRun(list, index, mask.clipDepth) : mask.clipDepth);
        if (!coverage[throughPixels])
            coverage[throughPixels] = keptCoverage(mask, worldToLayer, area.size(), throughPixels, made[throughPixels]);
        paintThroughCoverage(*coverage[throughPixels], area.topLeft(), [&](DisplayListPainter& layer) {
            layer.paintRange(list, index, lastDepth, worldToLayer, cx);
        });
    }
}

// An object a script masks (setMask) shows through its mask where the mask
// is on the stage, whatever holds either of them, the way a timeline mask
// shows the objects above it: through its fills, or through its pixels when
// both are cached as bitmaps.
void DisplayListPainter::paintScriptMasked(const DisplayObject& object, const QTransform& parentWorld,
                                           const ColorTransform& parentCx)
{
    const DisplayObject& mask = *object.scriptMask;
    bool invertible = false;
    const QTransform stageToWorld =
        (object.parent ? object.parent->toStage() : QTransform()).inverted(&invertible) * parentWorld;
    if (!invertible)
        return;  // squeezed flat, it shows nothing
    const QTransform maskParentWorld = (mask.parent ? mask.parent->toStage() : QTransform()) * stageToWorld;
    const QRect area = maskArea(mask, maskParentWorld);
    if (area.isEmpty())
        return;
    const QTransform worldToLayer = m_deviceBase * QTransform::fromTranslate(-area.x(), -area.y());
    const bool throughPixels = cachedAsBitmap(mask) && cachedAsBitmap(object);
    QImage made;
    const QImage* coverage = keptCoverage(mask, maskParentWorld * worldToLayer, area.size(), throughPixels, made);
    paintThroughCoverage(*coverage, area.topLeft(), [&](DisplayListPainter& layer) {
        layer.paintUnmasked(object, parentWorld * worldToLayer, parentCx);
    });
}

// The device pixels `mask`, under a parent painted through `parentWorld`, can
// show anything through; empty when none, or too many to hold.
QRect DisplayListPainter::maskArea(const DisplayObject& mask, const QTransform& parentWorld) const
{
    const bool maskIsBitmap = cachedAsBitmap(mask);
    const QTransform maskToDevice = mask.matrix * parentWorld * m_deviceBase;
    const QRectF bounds = paintedBoundsOf(mask, maskToDevice, maskIsBitmap ? m_viewScale : QPointF());
    const QRect area = pixelsWithin(bounds.adjusted(-1, -1, 1, 1), m_visibleDevice);
    return qint64(area.width()) * area.height() > kMaxLayerPixels ? QRect() : area;
}

// The coverage of a mask that shows the same as in the previous paint, at the
// same place, is kept rather than rasterized again; `made` holds one made now.
const QImage* DisplayListPainter::keptCoverage(const DisplayObject& mask, const QTransform& worldToLayer, QSize size,
                                               bool throughPixels, QImage& made)
{
    const auto make = [&] { return maskCoverage(mask, worldToLayer, size, throughPixels); };
    if (const auto digest = m_cacheUsable ? layerDigest(mask) : std::nullopt) {
        // Told apart from the mask's own layer by its content, which adds the way it covers.
        const RasterCache::Key key{&mask, mask.matrix * worldToLayer, ColorTransform{}, QRect(QPoint(0, 0), size),
                                   nullptr, *digest * 2 + (throughPixels ? 1 : 0)};
        if (const QImage* kept = m_cache->find(key, make))
            return kept;
    }
    made = make();
    return &made;
}

// Where `mask` lets what it masks show, in a picture of `size` whose alpha
// says how much: the area of its fills, or, through its pixels, the mask as
// it would paint (only its own colour transform applies).
QImage DisplayListPainter::maskCoverage(const DisplayObject& mask, const QTransform& worldToLayer, QSize size,
                                        bool throughPixels) const
{
    QImage coverage(size, throughPixels ? QImage::Format_ARGB32_Premultiplied : QImage::Format_Alpha8);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    DisplayListPainter covering = layerPainter(painter);
    covering.m_insideMask = true;  // what a mask holds shows through no script's mask, so masks never go round in a circle
    if (throughPixels) {
        covering.paintObject(mask, worldToLayer, ColorTransform{});
    } else {
        covering.m_coverageOnly = true;
        covering.paintCoverage(mask, mask.matrix * worldToLayer);
    }
    return coverage;
}

// Paints what `paintLayer` paints into a layer at `origin` (device pixels),
// keeps it where `coverage` covers, and draws the layer.
void DisplayListPainter::paintThroughCoverage(const QImage& coverage, QPoint origin,
                                              const std::function<void(DisplayListPainter&)>& paintLayer)
{
    QImage layer(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        DisplayListPainter layerPainting = layerPainter(painter);
        paintLayer(layerPainting);
        painter.resetTransform();
        painter.setClipping(false);
        painter.setOpacity(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPoint(0, 0), coverage);
    }
    m_painter.save();
    m_painter.setTransform(m_deviceBase.inverted());
    m_painter.drawImage(origin, layer);
    m_painter.restore();
}

QPainterPath DisplayListPainter::coverageOf(const DisplayObject& object, const QTransform& world)
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    const Character* c = object.character.get();
    if (!c)
        return out;
    switch (c->kind) {
    case Character::Kind::Shape:
        addShapeCoverage(out, static_cast<const ShapeCharacter*>(c)->paths, world);
        break;
    case Character::Kind::MorphShape:
        addShapeCoverage(out, static_cast<const MorphShapeCharacter*>(c)->at(object.ratio).paths, world);
        break;
    case Character::Kind::Text: {
        const auto* text = static_cast<const TextCharacter*>(c);
        for (const TextRun& run : text->runs)
            out.addPath((text->matrix * world).map(run.path));
        break;
    }
    case Character::Kind::EditText: {
        const auto* field = static_cast<const EditTextCharacter*>(c);
        out.addPath(world.map(field->usesOutlines ? field->outlines : [&] {
            QPainterPath box;
            box.addRect(field->bounds);
            return box;
        }()));
        break;
    }
    case Character::Kind::Bitmap: {
        const auto* bitmap = static_cast<const BitmapCharacter*>(c);
        QPainterPath box;
        box.addRect(QRectF(0, 0, bitmap->size().width() * 20.0, bitmap->size().height() * 20.0));
        out.addPath(world.map(box));
        break;
    }
    case Character::Kind::Video: {
        QPainterPath box;
        box.addRect(VideoPainter::bounds(*static_cast<const VideoCharacter*>(c)));
        out.addPath(world.map(box));
        break;
    }
    case Character::Kind::Sprite:
    case Character::Kind::Button:
        for (const auto& child : object.children)
            if (child->clipDepth == 0 && !child->maskedObject)
                out.addPath(coverageOf(*child, child->matrix * world));
        break;
    case Character::Kind::Font:
        break;
    }
    return out;
}

// Paints where `object` covers, opaque white, as a mask uses it: the areas of
// its fills and those of its children, their own masks applied.
void DisplayListPainter::paintCoverage(const DisplayObject& object, const QTransform& world)
{
    const Character* c = object.character.get();
    const bool holdsChildren = !c || c->kind == Character::Kind::Sprite || c->kind == Character::Kind::Button;
    QPainterPath area;
    if (!holdsChildren)
        area = coverageOf(object, world);
    if (object.drawing)
        addShapeCoverage(area, object.drawing->paths(), world);
    if (object.attachedBitmap) {
        QPainterPath box;
        box.addRect(QRectF(QPointF(0, 0), QSizeF(object.attachedBitmap->surface->size()) * 20.0));
        area.addPath(world.map(box));
    }
    m_painter.setTransform(QTransform());
    m_painter.fillPath(area, Qt::white);
    if (holdsChildren) {
        size_t index = 0;
        paintRange(object.children, index, -1, world, ColorTransform{});
    }
}

void DisplayListPainter::paintObject(const DisplayObject& object, const QTransform& parentWorld,
                                     const ColorTransform& parentCx)
{
    if (object.scriptMask && !object.scriptMask->removed && !m_coverageOnly && !m_insideMask)
        paintScriptMasked(object, parentWorld, parentCx);
    else
        paintUnmasked(object, parentWorld, parentCx);
}

void DisplayListPainter::paintUnmasked(const DisplayObject& object, const QTransform& parentWorld,
                                       const ColorTransform& parentCx)
{
    const Character* c = object.character.get();
    if (!c && object.children.empty() && !object.textField && !object.drawing && !object.attachedBitmap)
        return;
    const QTransform world = object.matrix * parentWorld;
    if (m_coverageOnly) {
        paintCoverage(object, world);
        return;
    }
    const ColorTransform cx = object.colorTransform.then(parentCx);
    if (cx.mult[3] <= 0.0f && cx.add[3] <= 0.0f)
        return;  // fully transparent
    if (object.effects.needsLayer())
        paintLayered(object, world, parentCx);
    else
        paintContent(object, world, cx);
}

void DisplayListPainter::paintContent(const DisplayObject& object, const QTransform& world, const ColorTransform& cx)
{
    if (object.textField) {
        TextFieldPainter(m_painter).paint(*object.textField, world, cx, &object == m_focus);
        return;
    }
    if (object.drawing)
        paintShape(object.drawing->styles(), object.drawing->paths(), world, cx);
    if (object.attachedBitmap)
        paintAttachedBitmap(*object.attachedBitmap, world, cx);
    const Character* c = object.character.get();
    if (!c) {  // a clip made by a script
        size_t index = 0;
        paintRange(object.children, index, -1, world, cx);
        return;
    }
    switch (c->kind) {
    case Character::Kind::Shape:
    case Character::Kind::MorphShape:
    case Character::Kind::Text:
        paintLeaf(object, world, cx);
        break;
    case Character::Kind::Bitmap: {
        const auto* bitmap = static_cast<const BitmapCharacter*>(c);
        const QTransform bitmapToWorld = QTransform::fromScale(20.0, 20.0) * world;
        const QImage& image = imageFor(*bitmap, cx, bitmapToWorld * m_deviceBase);
        m_painter.save();
        m_painter.setTransform(imageToBitmap(*bitmap, image) * bitmapToWorld);
        if (cx.isAlphaOnly())
            m_painter.setOpacity(m_painter.opacity() * std::clamp(cx.mult[3], 0.0f, 1.0f));
        m_painter.drawImage(QPointF(0, 0), image);
        m_painter.restore();
        break;
    }
    case Character::Kind::EditText:  // drawn as a live text field
        break;
    case Character::Kind::Video:
        VideoPainter::paint(m_painter, *static_cast<const VideoCharacter*>(c), object.ratio, world, cx);
        break;
    case Character::Kind::Sprite:
    case Character::Kind::Button: {
        if (paintNineSliced(object, world, cx))
            break;
        size_t index = 0;
        paintRange(object.children, index, -1, world, cx);
        break;
    }
    case Character::Kind::Font:
        break;
    }
}

void DisplayListPainter::paintAttachedBitmap(const AttachedBitmap& bitmap, const QTransform& world,
                                             const ColorTransform& cx)
{
    const QImage& pixels = bitmap.surface->pixels();
    if (pixels.isNull())
        return;
    m_painter.save();
    m_painter.setTransform(bitmap.snapped(QTransform::fromScale(20.0, 20.0) * world * m_deviceBase)
                           * m_deviceBase.inverted());
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, bitmap.smoothing);
    if (cx.isAlphaOnly())
        m_painter.setOpacity(m_painter.opacity() * std::clamp(cx.mult[3], 0.0f, 1.0f));
    m_painter.drawImage(QPointF(0, 0), cx.isIdentity() || cx.isAlphaOnly() ? pixels : cx.apply(pixels));
    m_painter.restore();
}

// A sprite or button with a scaling grid, scaled by its placement: its shapes
// are drawn sliced; whatever else it holds scales as usual. False when the
// grid does not apply (no grid, no scale, or masks among the children).
bool DisplayListPainter::paintNineSliced(const DisplayObject& object, const QTransform& world, const ColorTransform& cx)
{
    const std::optional<NineSlice> slice = NineSlice::of(object);
    if (!slice)
        return false;
    for (const auto& child : object.children) {
        if (!child->visible || child->maskedObject)
            continue;
        if (!NineSlice::slices(*child)) {
            paintObject(*child, world, cx);
            continue;
        }
        const auto* shape = static_cast<const ShapeCharacter*>(child->character.get());
        const ColorTransform childCx = child->colorTransform.then(cx);
        paintShape(shape->styles, slice->map(shape->paths, child->matrix), child->matrix * world, childCx);
    }
    return true;
}

void DisplayListPainter::paintLayered(const DisplayObject& object, const QTransform& world,
                                      const ColorTransform& parentCx)
{
    const DisplayEffects& effects = object.effects;
    const bool changesBelow = effects.blendMode == BlendMode::Alpha || effects.blendMode == BlendMode::Erase;
    if (changesBelow && !m_insideLayer)
        return;  // nothing below belongs to a layer it could change
    const QTransform toDevice = world * m_deviceBase;
    const QMargins reach = effects.hasFilters() ? FilterPainter::reach(*effects.filters, m_viewScale) : QMargins();
    QRect area = m_visibleDevice;  // alpha and erase reach wherever the parent's layer does
    if (!changesBelow) {
        const QRect painted = paintedBoundsOf(object, toDevice, m_viewScale).toAlignedRect();
        // What shows at the edge of the clip may come from as far beyond it as
        // the filters carry it, either way (a shadow falls one way).
        const QMargins inward(reach.right(), reach.bottom(), reach.left(), reach.top());
        area = painted.marginsAdded(reach + QMargins(2, 2, 2, 2)) & m_visibleDevice.marginsAdded(reach + inward);
    }
    if (area.isEmpty() || qint64(area.width()) * area.height() > kMaxLayerPixels)
        return;
    // The colour transform applies to the filtered picture, shadows and glows included.
    const ColorTransform cx = object.colorTransform.then(parentCx);
    const auto makeLayer = [&] {
        QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            DisplayListPainter layerPainting(painter);
            layerPainting.m_insideMask = m_insideMask;
            layerPainting.paintIntoLayer(object, toDevice * QTransform::fromTranslate(-area.x(), -area.y()), m_viewScale);
        }
        if (effects.hasFilters())
            FilterPainter::apply(layer, *effects.filters, m_viewScale);
        return cx.isIdentity() ? layer : cx.apply(layer);
    };
    QImage made;
    const QImage* layer = nullptr;
    if (const auto digest = m_cacheUsable ? layerDigest(object) : std::nullopt)
        layer = m_cache->find(RasterCache::Key{&object, toDevice, cx, area, nullptr, *digest}, makeLayer);
    if (!layer) {
        made = makeLayer();
        layer = &made;
    }
    m_painter.save();
    m_painter.setTransform(m_deviceBase.inverted());
    BlendCompositor::draw(m_painter, *layer, area.topLeft(), effects.blendMode);
    m_painter.restore();
}

void DisplayListPainter::paintIntoLayer(const DisplayObject& object, const QTransform& toLayer, QPointF viewScale)
{
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::NoPen);
    m_visibleDevice = QRect(0, 0, m_painter.device()->width(), m_painter.device()->height());
    m_viewScale = viewScale;
    m_insideLayer = true;
    if (object.effects.opaqueBackground) {
        QPainterPath box;
        box.addRect(paintedBoundsOf(object, QTransform()));
        m_painter.fillPath(toLayer.map(box), *object.effects.opaqueBackground);
    }
    paintContent(object, toLayer, ColorTransform{});
}

void DisplayListPainter::paintLeaf(const DisplayObject& object, const QTransform& world, const ColorTransform& cx)
{
    const void* geometry = nullptr;
    const PaintedBounds bounds = paintedBounds(object, geometry);
    const QTransform device = world * m_deviceBase;
    const double margin = bounds.deviceMargin;
    const QRect area = pixelsWithin(device.mapRect(bounds.local).adjusted(-margin, -margin, margin, margin),
                                    m_visibleDevice);
    if (area.isEmpty())
        return;  // nothing of it can show
    if (m_cacheUsable && bounds.elements >= kCacheWorthyElements) {
        const RasterCache::Key key{geometry, device, cx, area, object.character};
        const auto draw = [&](QPainter& painter, const QTransform& imageWorld) {
            DisplayListPainter(painter).drawLeaf(object, imageWorld, cx);
        };
        if (m_cache->draw(m_painter, m_deviceBase.inverted(), key, draw))
            return;
    }
    drawLeaf(object, world, cx);
}

void DisplayListPainter::drawLeaf(const DisplayObject& object, const QTransform& world, const ColorTransform& cx)
{
    const Character* c = object.character.get();
    switch (c->kind) {
    case Character::Kind::Shape: {
        const auto* shape = static_cast<const ShapeCharacter*>(c);
        paintShape(shape->styles, shape->paths, world, cx);
        break;
    }
    case Character::Kind::MorphShape: {
        const auto& frame = static_cast<const MorphShapeCharacter*>(c)->at(object.ratio);
        paintShape(std::span(&frame.styles, 1), frame.paths, world, cx);
        break;
    }
    case Character::Kind::Text: {
        const auto* text = static_cast<const TextCharacter*>(c);
        m_painter.setTransform(text->matrix * world);
        for (const TextRun& run : text->runs)
            m_painter.fillPath(run.path, cx.apply(run.color));
        break;
    }
    default:
        break;
    }
}

void DisplayListPainter::paintShape(std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths,
                              const QTransform& world, const ColorTransform& cx)
{
    m_painter.setTransform(world);
    for (size_t g = 0; g < paths.size() && g < styles.size(); ++g) {
        for (const FillPath& fill : paths[g].fills)
            if (static_cast<size_t>(fill.style) < styles[g].fills.size())
                fillPath(fill.path, styles[g].fills[static_cast<size_t>(fill.style)], cx);
        for (const LinePath& line : paths[g].lines)
            if (static_cast<size_t>(line.style) < styles[g].lines.size())
                strokePath(line, styles[g].lines[static_cast<size_t>(line.style)], world, cx);
    }
}

QBrush DisplayListPainter::brushFor(const FillStyle& style, const ColorTransform& cx)
{
    switch (style.kind) {
    case FillStyle::Kind::Solid:
        return QBrush(cx.apply(style.color));
    case FillStyle::Kind::LinearGradient:
    case FillStyle::Kind::RadialGradient:
    case FillStyle::Kind::FocalGradient: {
        if (style.stops.isEmpty())
            return Qt::NoBrush;
        QGradientStops stops = transformedStops(style.stops, cx);
        if (stops.size() == 1)
            return QBrush(stops.front().second);
        if (style.interpolationMode == 1)
            stops = linearRgbStops(stops);
        QGradient gradient;
        if (style.kind == FillStyle::Kind::LinearGradient) {
            gradient = QLinearGradient(-kGradientHalfSize, 0.0, kGradientHalfSize, 0.0);
        } else {
            const double focal = std::clamp(style.focalPoint, -0.998, 0.998) * kGradientHalfSize;
            gradient = QRadialGradient(QPointF(0, 0), kGradientHalfSize, QPointF(focal, 0));
        }
        gradient.setStops(stops);
        gradient.setSpread(spreadFor(style.spreadMode));
        QBrush brush(gradient);
        brush.setTransform(style.matrix);
        return brush;
    }
    case FillStyle::Kind::Bitmap: {
        const FillPicture picture = fillPicture(style, cx, style.matrix * m_painter.transform() * m_deviceBase);
        if (picture.image.isNull())
            return Qt::NoBrush;
        QBrush brush(picture.image);
        brush.setTransform(picture.toBitmap * style.matrix);
        return brush;
    }
    }
    return Qt::NoBrush;
}

void DisplayListPainter::fillPath(const QPainterPath& path, const FillStyle& style, const ColorTransform& cx)
{
    if (style.kind != FillStyle::Kind::Bitmap) {
        m_painter.fillPath(path, brushFor(style, cx));
        return;
    }
    const QTransform world = m_painter.transform();
    const FillPicture picture = fillPicture(style, cx, style.matrix * world * m_deviceBase);
    if (picture.image.isNull())
        return;  // a fill of a missing bitmap is drawn as if absent
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, style.smoothed);
    if (cx.isAlphaOnly())
        m_painter.setOpacity(m_painter.opacity() * std::clamp(cx.mult[3], 0.0f, 1.0f));
    if (style.repeating) {
        QBrush brush(picture.image);
        brush.setTransform(picture.toBitmap * style.matrix);
        m_painter.fillPath(path, brush);
    } else {
        bool invertible = false;
        const QRectF reach = style.matrix.inverted(&invertible).mapRect(path.controlPointRect());
        m_painter.setClipPath(path, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        m_painter.setTransform(picture.toBitmap * style.matrix * world);
        m_painter.setRenderHint(QPainter::Antialiasing, false);  // the pieces meet without seams
        drawClamped(m_painter, picture.image, invertible ? picture.toBitmap.inverted().mapRect(reach) : QRectF());
    }
    m_painter.restore();
}

void DisplayListPainter::strokePath(const LinePath& line, const LineStyle& style, const QTransform& world,
                                    const ColorTransform& cx)
{
    const QBrush brush = style.hasFill ? brushFor(style.fill, cx) : QBrush(cx.apply(style.color));
    const double devicePerTwip = std::sqrt(m_viewScale.x() * m_viewScale.y()) / 20.0;
    const double width = StrokeStyle::deviceWidth(style, world * m_deviceBase, devicePerTwip);
    const bool scales = style.scalesHorizontally && style.scalesVertically;
    if (scales && width >= 1.0 && !style.pixelHinting) {
        if (!line.outlineMade) {
            line.outline = StrokeStyle::outline(line.path, style, style.width);
            line.outlineMade = true;
        }
        m_painter.fillPath(line.outline, brush);
        return;
    }
    // A line of constant device width: no thinner than one pixel (a width of
    // 0 is a hairline), whole pixels when hinted.
    const double penWidth = std::max(1.0, style.pixelHinting ? std::round(width) : width);
    QPen pen(brush, penWidth);
    pen.setCosmetic(true);
    pen.setCapStyle(style.cap);
    pen.setJoinStyle(style.join);
    pen.setMiterLimit(style.miterLimit);
    if (!line.meetingClosedMade) {
        line.meetingClosed = StrokeStyle::closedWhereMeeting(line.path, style);
        line.meetingClosedMade = true;
    }
    const QPainterPath& path = line.meetingClosed;
    if (!style.pixelHinting) {
        m_painter.strokePath(path, pen);
        return;
    }
    // Hinted lines lie on the pixel grid: an odd width centred on pixel centres, an even one on pixel edges.
    const QTransform toDevice = world * m_deviceBase;
    m_painter.save();
    m_painter.setTransform(m_deviceBase.inverted());
    m_painter.strokePath(StrokeStyle::snappedToPixels(toDevice.map(path), penWidth), pen);
    m_painter.restore();
}

}  // namespace flash
