// flash.display.BitmapData: pixels scripts make, change and draw into, and
// MovieClip.attachBitmap, which shows them. A BitmapData the Flash Player
// would refuse (a side over 2880 pixels, or past the movie's bitmap memory)
// is made invalid, with a width and height of -1, and said so on standard error.

#include "platform/flash/avm1/BitmapDataHitTest.h"
#include "platform/flash/avm1/FlashPackages.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/BlendCompositor.h"
#include "platform/flash/render/DisplayListPainter.h"

#include <QDebug>
#include <QPainter>

#include <cmath>

namespace flash::avm1 {

namespace {

// Null stands for a value that is no object, an object without a surface, and a surface whose
// pixels are gone. Script methods here test this one pointer instead of the three cases. The
// pointer is borrowed: the script object keeps its share of the surface.
BitmapSurface* surfaceOf(const Value& self)
{
    if (!self.isObject() || !self.object->bitmapData || self.object->bitmapData->pixels().isNull())
        return nullptr;
    return self.object->bitmapData.get();
}

int intArg(Interpreter& vm, const Args& args, size_t i)
{
    const double n = vm.toNumber(arg(args, i));
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, -1e9, 1e9)) : 0;
}

// Going through a signed 32-bit integer keeps the bits of an ARGB colour: 4278190080 wraps to
// -16777216, which casts back to 0xFF000000.
QRgb colorArg(Interpreter& vm, const Args& args, size_t i)
{
    return static_cast<QRgb>(vm.toInt32(arg(args, i)));
}

// One side that is not finite voids the whole rectangle, unlike pointArg, which zeroes just the
// bad coordinate. Position and size are cut separately, so x 1.6 with width 2.6 becomes x 1 with
// width 2, not a rectangle grown to cover the fractions.
QRect rectArg(Interpreter& vm, const Value& r)
{
    const QRectF area = rectangleOf(vm, r);
    if (!std::isfinite(area.x()) || !std::isfinite(area.y()) || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return {};
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    return QRect(whole(area.x()), whole(area.y()), whole(area.width()), whole(area.height()));
}

QPoint pointArg(Interpreter& vm, const Value& p)
{
    const double x = numberMember(vm, p, "x"), y = numberMember(vm, p, "y");
    return {std::isfinite(x) ? static_cast<int>(std::clamp(x, -1e9, 1e9)) : 0,
            std::isfinite(y) ? static_cast<int>(std::clamp(y, -1e9, 1e9)) : 0};
}

// Makes the pixels of a new BitmapData, or reports why the Flash Player would not.
std::shared_ptr<BitmapSurface> makeSurface(Interpreter& vm, QSize size, bool transparent)
{
    // The size is tested before the memory is asked for, so the two refusals get their own
    // messages. A missing width or height arrives from intArg as 0 and is refused here.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > BitmapSurface::kMaxSide
        || size.height() > BitmapSurface::kMaxSide) {
        qWarning().noquote() << QStringLiteral("BitmapData %1 x %2 is invalid: each side must be 1 to %3 pixels")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(BitmapSurface::kMaxSide);
        return nullptr;
    }
    // The budget belongs to the movie's dictionary, so bitmaps made by scripts draw on one shared
    // allowance. The shift by 20 in the message turns bytes into MiB.
    BitmapMemory& memory = vm.movie().dictionary().bitmapMemory();
    auto surface = BitmapSurface::make(size, transparent, memory);
    if (!surface)
        qWarning().noquote() << QStringLiteral("BitmapData %1 x %2 is invalid: the movie's pictures would take more than %3 MiB")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(memory.budget() >> 20);
    return surface;
}

// A new BitmapData object holding `surface` (which may be null: an invalid one).
Value wrap(Interpreter& vm, std::shared_ptr<BitmapSurface> surface)
{
    // The empty argument list makes the constructor return before it builds a surface, so no
    // pixels are allocated and then thrown away. A null surface is stored as it is, and the width
    // and height accessors then answer -1.
    const Value made = constructFlash(vm, "display", "BitmapData", {});
    if (made.isObject())
        made.object->bitmapData = std::move(surface);
    return made;
}

// Paints `source` (a clip, without its own matrix and colours, or a
// BitmapData) through `matrix` into a layer the size of `target`.
QImage paintSource(Interpreter& vm, const Value& source, const QSize& size, const QTransform& matrix, bool smoothing,
                   const QRect& clip)
{
    // The layer starts transparent and has the size of the target, so whatever the matrix moves
    // outside it is cut off. A source that is neither a bitmap nor a clip leaves it transparent.
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    // The clip is set while the painter has no transform yet, so it is measured in the target's
    // pixels and not in the source's. A null rectangle means no clipping.
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    if (const BitmapSurface* bitmap = surfaceOf(source)) {
        painter.setTransform(matrix);
        painter.drawImage(QPointF(0, 0), bitmap->pixels());
    } else if (DisplayObject* object = vm.displayOf(source)) {
        // Clip contents are measured in twentieths of a pixel. Qt applies the left factor first,
        // so 200 units become 10 pixels and then go through the script's matrix. Painting the
        // children and the drawing directly is what leaves out the clip's own matrix.
        DisplayListPainter(painter).paint(object->children, QTransform::fromScale(1 / 20.0, 1 / 20.0) * matrix,
                                          object->drawing.get());
    }
    return layer;
}

// The methods fetch the surface anew on every call, so a disposal takes effect at once. Without a
// surface the two getters answer -1 and the changing methods do nothing.
void installPixelMethods(Interpreter& vm, Object* proto)
{
    addMethod(vm, proto, "getPixel", [](Interpreter& vm, const Value& self, Args& args) {
        const BitmapSurface* s = surfaceOf(self);
        return s ? Value(static_cast<double>(s->pixel32(intArg(vm, args, 0), intArg(vm, args, 1)) & 0xFFFFFF)) : Value(-1);
    });
    addMethod(vm, proto, "getPixel32", [](Interpreter& vm, const Value& self, Args& args) {
        const BitmapSurface* s = surfaceOf(self);
        // The signed cast gives scripts the 32-bit number with alpha in the top byte: opaque
        // black, 0xFF000000, reads as -16777216. getPixel masks the alpha off and so stays between
        // 0 and 0xFFFFFF for a live bitmap.
        return s ? Value(static_cast<int32_t>(s->pixel32(intArg(vm, args, 0), intArg(vm, args, 1)))) : Value(-1);
    });
    addMethod(vm, proto, "setPixel", [](Interpreter& vm, const Value& self, Args& args) {
        if (BitmapSurface* s = surfaceOf(self)) {
            const int x = intArg(vm, args, 0), y = intArg(vm, args, 1);
            // The alpha of the old pixel is kept and the one in the argument ignored: 0x80112233
            // set to 0xFF445566 becomes 0x80445566.
            s->setPixel32(x, y, (s->pixel32(x, y) & 0xFF000000u) | (colorArg(vm, args, 2) & 0xFFFFFF));
        }
        return Value();
    });
    addMethod(vm, proto, "setPixel32", [](Interpreter& vm, const Value& self, Args& args) {
        if (BitmapSurface* s = surfaceOf(self))
            s->setPixel32(intArg(vm, args, 0), intArg(vm, args, 1), colorArg(vm, args, 2));
        return Value();
    });
    addMethod(vm, proto, "fillRect", [](Interpreter& vm, const Value& self, Args& args) {
        if (BitmapSurface* s = surfaceOf(self))
            s->fillRect(rectArg(vm, arg(args, 0)), colorArg(vm, args, 1));
        return Value();
    });
    addMethod(vm, proto, "floodFill", [](Interpreter& vm, const Value& self, Args& args) {
        if (BitmapSurface* s = surfaceOf(self))
            s->floodFill(intArg(vm, args, 0), intArg(vm, args, 1), colorArg(vm, args, 2));
        return Value();
    });
    // copyPixels(source, sourceRect, destPoint, alphaBitmap, alphaPoint, mergeAlpha)
    addMethod(vm, proto, "copyPixels", [](Interpreter& vm, const Value& self, Args& args) {
        BitmapSurface* s = surfaceOf(self);
        const BitmapSurface* source = surfaceOf(arg(args, 0));
        // Both bitmaps must have pixels, while the alpha bitmap is optional: surfaceOf passes null
        // when it is left out or disposed.
        if (s && source)
            s->copyPixels(*source, rectArg(vm, arg(args, 1)), pointArg(vm, arg(args, 2)), vm.toBoolean(arg(args, 5)),
                          surfaceOf(arg(args, 3)), pointArg(vm, arg(args, 4)));
        return Value();
    });
    // draw(source, matrix, colorTransform, blendMode, clipRect, smoothing)
    addMethod(vm, proto, "draw", [](Interpreter& vm, const Value& self, Args& args) {
        BitmapSurface* s = surfaceOf(self);
        if (!s)
            return Value();
        const QTransform matrix = arg(args, 1).isObject() ? matrixOf(vm, args[1]) : QTransform();
        // A matrix that flattens the source, such as one with a scale of 0, leaves the target
        // unchanged.
        if (!matrix.isInvertible())
            return Value();
        const QRect clip = arg(args, 4).isObject() ? rectArg(vm, args[4]) : QRect();
        // The source is fully painted into a separate layer before the target is opened for
        // editing, so a bitmap can be drawn into itself without reading pixels it has just
        // changed.
        QImage layer = paintSource(vm, arg(args, 0), s->size(), matrix, vm.toBoolean(arg(args, 5)), clip);
        // The colours change on the layer, before blending, so the target's existing pixels are
        // not tinted.
        if (arg(args, 2).isObject()) {
            const ColorTransform cx = colorTransformOf(vm, args[2]);
            if (!cx.isIdentity())
                layer = cx.apply(layer);
        }
        // The matrix and the clip are already worked into the layer, which is why it goes on at 0,
        // 0. A missing or unknown blend mode falls back to Normal.
        QPainter painter(&s->edit());
        BlendCompositor::draw(painter, layer, QPoint(0, 0), blendModeNamed(vm, arg(args, 3)).value_or(BlendMode::Normal));
        return Value();
    });
}

void installObjectMethods(Interpreter& vm, Object* proto)
{
    // Builds the accessor for either side. The flag is captured by value because the returned
    // function runs long after this call has ended.
    const auto size = [](bool height) {
        return [height](Interpreter&, const Value& self, Args&) {
            const BitmapSurface* s = surfaceOf(self);
            return Value(s ? (height ? s->size().height() : s->size().width()) : -1);
        };
    };
    addAccessor(vm, proto, "width", size(false));
    addAccessor(vm, proto, "height", size(true));
    addAccessor(vm, proto, "rectangle", [](Interpreter& vm, const Value& self, Args&) {
        const BitmapSurface* s = surfaceOf(self);
        return s ? makeRectangle(vm, QRectF(s->rect())) : Value(-1);
    });
    addAccessor(vm, proto, "transparent", [](Interpreter&, const Value& self, Args&) {
        const BitmapSurface* s = surfaceOf(self);
        return s ? Value(s->transparent()) : Value(-1);
    });
    addMethod(vm, proto, "clone", [](Interpreter& vm, const Value& self, Args&) {
        const BitmapSurface* s = surfaceOf(self);
        if (!s)
            return wrap(vm, nullptr);
        // The copy counts against the bitmap memory like a new bitmap, so it can fail where the
        // original succeeded; the script then gets an invalid BitmapData.
        auto copy = makeSurface(vm, s->size(), s->transparent());
        if (copy)
            copy->edit() = s->pixels().copy();
        return wrap(vm, std::move(copy));
    });
    // The surface is told to dispose, but the object's pointer to it is not reset. Clips given the
    // same surface by attachBitmap are therefore affected too.
    addMethod(vm, proto, "dispose", [](Interpreter&, const Value& self, Args&) {
        if (BitmapSurface* s = surfaceOf(self))
            s->dispose();
        return Value();
    });
}

// BitmapData.loadBitmap(linkage id): the pixels of a bitmap exported from the library.
Value loadBitmap(Interpreter& vm, const Value& linkage)
{
    RunningMovie& movie = vm.movie();
    // An id of 0 means that no symbol is exported under this name. The frame is raised to at least
    // 0 for the dictionary lookup.
    const uint16_t id = movie.exportedCharacter(vm.toString(linkage));
    const auto character = id ? movie.dictionary().get(id, std::max(0, movie.currentFrame())) : nullptr;
    if (!character || character->kind != Character::Kind::Bitmap)
        return {};
    const auto* bitmap = static_cast<const BitmapCharacter*>(character.get());
    QImage image = bitmap->pixels(1.0);
    if (image.isNull())
        return {};
    // The decoded pixels can differ in size from the symbol's declared size; scripts are given the
    // declared one.
    if (image.size() != bitmap->size())
        image = image.scaled(bitmap->size());
    // The bitmap counts as transparent from the first pixel with an alpha below 255, which ends
    // both loops. A fully opaque picture is scanned to its end.
    bool transparent = false;
    for (int y = 0; y < image.height() && !transparent; ++y)
        for (int x = 0; x < image.width() && !transparent; ++x)
            transparent = qAlpha(image.pixel(x, y)) < 255;
    // A refusal here still returns an object, an invalid BitmapData, whereas an unknown symbol
    // returned undefined above.
    auto surface = makeSurface(vm, image.size(), transparent);
    // The format matters beyond drawing: hitTest reads the scan lines directly as 32-bit pixels.
    if (surface)
        surface->edit() = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return wrap(vm, std::move(surface));
}

// Case does not matter, so "Always" works as well; null, undefined and unknown names mean Auto.
AttachedBitmap::Snapping snappingNamed(Interpreter& vm, const Value& name)
{
    const QString snapping = name.isNullish() ? QString() : vm.toString(name).toLower();
    if (snapping == QLatin1String("always"))
        return AttachedBitmap::Snapping::Always;
    if (snapping == QLatin1String("never"))
        return AttachedBitmap::Snapping::Never;
    return AttachedBitmap::Snapping::Auto;
}

void installAttachBitmap(Interpreter& vm)
{
    // attachBitmap(bitmap, depth, pixelSnapping, smoothing)
    addMethod(vm, vm.prototypes().movieClip, "attachBitmap", [](Interpreter& vm, const Value& self, Args& args) {
        DisplayObject* clip = vm.displayOf(self);
        const Value bitmap = arg(args, 0);
        if (!clip || !bitmap.isObject() || !bitmap.object->bitmapData)
            return Value();
        // A missing or non-numeric depth attaches nothing. Finite ones are clamped before the
        // offset is added, so -20000 is treated as -16384.
        const double depth = vm.toNumber(arg(args, 1));
        if (!std::isfinite(depth))
            return Value();
        const int internalDepth = static_cast<int>(std::clamp(depth, -16384.0, 2130690045.0)) + DisplayObject::kScriptDepthOffset;
        DisplayObject* shown = vm.movie().createChild(*clip, 0, internalDepth, QString());
        // The new clip is handed the script object's own surface and not a copy of its pixels.
        if (shown)
            shown->attachedBitmap = std::make_unique<AttachedBitmap>(
                AttachedBitmap{bitmap.object->bitmapData, snappingNamed(vm, arg(args, 2)), vm.toBoolean(arg(args, 3))});
        return Value();
    });
}

}  // namespace

// The constructor takes width, height, transparent and fill colour. Without the last two the
// bitmap is transparent-capable and filled with opaque white. loadBitmap goes on the constructor
// itself since it needs no instance, the pixel methods go on the prototype, and attachBitmap goes
// on MovieClip's prototype, which must exist by then.
void installBitmapData(Interpreter& vm)
{
    Object* proto = vm.newObject();
    Object* constructor = vm.newFunction(
        [](Interpreter& vm, const Value& self, Args& args) {
            if (!self.isObject() || args.empty())
                return Value();  // made empty by clone() and loadBitmap(), which fill it in
            const bool transparent = args.size() < 3 || vm.toBoolean(args[2]);
            auto surface = makeSurface(vm, QSize(intArg(vm, args, 0), intArg(vm, args, 1)), transparent);
            if (surface)
                surface->fillRect(surface->rect(), args.size() < 4 ? 0xFFFFFFFFu : colorArg(vm, args, 3));
            // Stored even when null: the script still gets its object, but one whose size reads
            // -1.
            self.object->bitmapData = std::move(surface);
            return Value();
        },
        proto);
    packageObject(vm, "display")->set(QStringLiteral("BitmapData"), Value(constructor), DONT_ENUM);
    addMethod(vm, constructor, "loadBitmap", [](Interpreter& vm, const Value&, Args& args) { return loadBitmap(vm, arg(args, 0)); });
    installPixelMethods(vm, proto);
    installObjectMethods(vm, proto);
    installBitmapHitTest(vm, proto);
    installAttachBitmap(vm);
}

}  // namespace flash::avm1
