// BitmapData.hitTest: the pixel-level test the Flash Player offers for
// bitmaps (a clip showing a bitmap is hit across its whole rectangle). The
// first bitmap lies with its top left corner at `firstPoint`; a point, a
// rectangle or a second bitmap (its corner at `secondBitmapPoint`) hits where
// it meets a pixel whose alpha reaches the threshold (an opaque bitmap's
// pixels always do). Neither bitmap is scaled or turned. As in the Flash
// Player, a bad call answers a negative number rather than a Boolean: -1 for
// a disposed bitmap, -2 for no first point, -3 for no second object, -4 for
// no second point.

#include "platform/flash/avm1/BitmapDataHitTest.h"

#include "platform/flash/avm1/FlashPackages.h"
#include "platform/flash/player/BitmapSurface.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace flash::avm1 {

namespace {

const BitmapSurface* surfaceOf(const Value& value)
{
    if (!value.isObject() || !value.object->bitmapData || value.object->bitmapData->pixels().isNull())
        return nullptr;
    return value.object->bitmapData.get();
}

bool has(Interpreter& vm, const Value& object, const char* name)
{
    return !vm.getMember(object, QString::fromLatin1(name)).isUndefined();
}

int whole(Interpreter& vm, const Value& object, const char* name)
{
    const double n = numberMember(vm, object, name);
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, -1e9, 1e9)) : 0;
}

// A point of the call: any object with an x and a y.
std::optional<QPoint> pointOf(Interpreter& vm, const Value& p)
{
    if (!p.isObject() || !has(vm, p, "x") || !has(vm, p, "y"))
        return std::nullopt;
    return QPoint(whole(vm, p, "x"), whole(vm, p, "y"));
}

int threshold(Interpreter& vm, const Value& value)
{
    return std::clamp(vm.toInt32(value), 0, 255);
}

// Whether a pixel of `bitmap` inside `area` (its own pixels) has an alpha of at least `alpha`.
bool reaches(const BitmapSurface& bitmap, QRect area, int alpha)
{
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    area &= bitmap.rect();
    const QImage& pixels = bitmap.pixels();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(line[x]) >= alpha)
                return true;
    }
    return false;
}

// Whether, with `second`'s top left corner at `offset` in `first`'s pixels,
// a pixel of each reaching its threshold lies on the same place.
bool overlap(const BitmapSurface& first, int firstAlpha, const BitmapSurface& second, QPoint offset, int secondAlpha)
{
    const QRect shared = first.rect() & second.rect().translated(offset);
    const QImage& a = first.pixels();
    const QImage& b = second.pixels();
    for (int y = shared.top(); y <= shared.bottom(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y - offset.y()));
        for (int x = shared.left(); x <= shared.right(); ++x)
            if (qAlpha(lineA[x]) >= firstAlpha && qAlpha(lineB[x - offset.x()]) >= secondAlpha)
                return true;
    }
    return false;
}

Value hitTest(Interpreter& vm, const Value& self, Args& args)
{
    const BitmapSurface* first = surfaceOf(self);
    if (!first)
        return Value(-1);
    const std::optional<QPoint> corner = pointOf(vm, arg(args, 0));
    if (!corner)
        return Value(-2);
    const int firstAlpha = threshold(vm, arg(args, 1));
    const Value second = arg(args, 2);
    if (second.isObject() && second.object->bitmapData) {
        const BitmapSurface* other = surfaceOf(second);
        if (!other)
            return Value(-3);
        const std::optional<QPoint> otherCorner = pointOf(vm, arg(args, 3));
        if (!otherCorner)
            return Value(-4);
        const int secondAlpha = args.size() > 4 ? threshold(vm, args[4]) : 1;
        return Value(overlap(*first, firstAlpha, *other, *otherCorner - *corner, secondAlpha));
    }
    const std::optional<QPoint> at = pointOf(vm, second);
    if (!at)
        return Value(-3);
    if (has(vm, second, "width") && has(vm, second, "height")) {
        const QRect area(*at - *corner, QSize(whole(vm, second, "width"), whole(vm, second, "height")));
        return Value(reaches(*first, area, firstAlpha));
    }
    return Value(reaches(*first, QRect(*at - *corner, QSize(1, 1)), firstAlpha));
}

}  // namespace

void installBitmapHitTest(Interpreter& vm, Object* proto)
{
    addMethod(vm, proto, "hitTest", hitTest);
}

}  // namespace flash::avm1
