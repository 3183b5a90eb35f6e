// The drawing methods of MovieClip: lineStyle, lineGradientStyle, beginFill,
// beginGradientFill, beginBitmapFill, moveTo, lineTo, curveTo, endFill and clear.

#include "platform/flash/avm1/FlashPackages.h"
#include "platform/flash/player/RunningMovie.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Scripts pass pixels while Drawing is given twips, so coordinates and widths are multiplied by
// this on the way in.
constexpr double kTwips = 20.0;
// The gradient square is 32768 twips wide: 1638.4 pixels.
constexpr double kGradientSquare = 1638.4;

// Undefined and null are caught before the conversion, and NaN or infinity after it, so callers
// get a finite number and can clamp or scale it without a check of their own.
double numberOr(Interpreter& vm, const Value& v, double fallback)
{
    if (v.isNullish())
        return fallback;
    const double n = vm.toNumber(v);
    return std::isfinite(n) ? n : fallback;
}

QColor colorOf(Interpreter& vm, const Value& rgb, const Value& alpha)
{
    // Only the low 24 bits of the script's number count: the top byte is overwritten and the alpha
    // comes from its own argument. That alpha is a percentage, 100 when left out, so 50 gives 0.5
    // and 150 is held to 1.0.
    const auto value = static_cast<QRgb>(vm.toInt32(rgb));
    QColor color = QColor::fromRgb(value | 0xFF000000u);
    color.setAlphaF(std::clamp(numberOr(vm, alpha, 100.0), 0.0, 100.0) / 100.0);
    return color;
}

QPointF pointOf(Interpreter& vm, const Value& x, const Value& y)
{
    // A missing or unreadable coordinate counts as 0; lineTo(10, 2.5) arrives as (200, 50).
    return {numberOr(vm, x, 0) * kTwips, numberOr(vm, y, 0) * kTwips};
}

Drawing& drawingOf(DisplayObject& clip)
{
    // The clip gets its Drawing on the first call of any method here, so clips that are never
    // drawn on carry none.
    if (!clip.drawing)
        clip.drawing = std::make_unique<Drawing>();
    return *clip.drawing;
}

// {matrixType: "box", x, y, w, h, r} or {a, b, c, d, tx, ty}, in pixels, to gradient square -> twips.
QTransform gradientMatrix(Interpreter& vm, const Value& m)
{
    auto member = [&](const char* name) { return numberOr(vm, vm.getMember(m, QString::fromLatin1(name)), 0.0); };
    if (vm.toString(vm.getMember(m, QStringLiteral("matrixType"))) == QLatin1String("box")) {
        // The gradient square is centred on the origin, hence the move to the middle of the box
        // rather than to its corner. With w = 200 the scale is 200 / 1638.4, about 0.122, which
        // turns the square's 32768 twips into 4000, or 200 pixels. The angle r goes straight to
        // cos and sin, so it is in radians.
        const double w = member("w"), h = member("h"), r = member("r");
        return QTransform(w / kGradientSquare * std::cos(r), w / kGradientSquare * std::sin(r),
                          -h / kGradientSquare * std::sin(r), h / kGradientSquare * std::cos(r),
                          (member("x") + w / 2) * kTwips, (member("y") + h / 2) * kTwips);
    }
    // Both sides of the matrix are in twips, so a to d are plain factors and only the translation
    // needs converting from pixels.
    return QTransform(member("a"), member("b"), member("c"), member("d"), member("tx") * kTwips, member("ty") * kTwips);
}

std::optional<FillStyle> gradientFill(Interpreter& vm, const Args& args)
{
    const QString type = vm.toString(arg(args, 0)).toLower();
    const Value colors = arg(args, 1), alphas = arg(args, 2), ratios = arg(args, 3);
    auto list = [](const Value& v) -> const std::vector<Value>* {
        return v.isObject() && v.object->kind == Object::Kind::Array ? &v.object->elements : nullptr;
    };
    const auto *c = list(colors), *a = list(alphas), *r = list(ratios);
    // The three lists must be arrays of one length with at least one entry, and the matrix must be
    // an object. This is also what makes args[4] and the indexing by i below valid.
    if ((type != QLatin1String("linear") && type != QLatin1String("radial")) || !c || !a || !r || c->empty()
        || c->size() != a->size() || c->size() != r->size() || !arg(args, 4).isObject())
        return std::nullopt;
    FillStyle fill;
    fill.kind = type == QLatin1String("linear") ? FillStyle::Kind::LinearGradient : FillStyle::Kind::RadialGradient;
    // Stops after the fifteenth are dropped. A ratio runs from 0 to 255 and becomes a position
    // from 0 to 1, so 51 gives 0.2.
    for (size_t i = 0; i < c->size() && i < 15; ++i)
        fill.stops.append({std::clamp(numberOr(vm, (*r)[i], 0) / 255.0, 0.0, 1.0), colorOf(vm, (*c)[i], (*a)[i])});
    fill.matrix = gradientMatrix(vm, args[4]);
    const QString spread = vm.toString(arg(args, 5)).toLower();
    // Any other text, and a missing argument, gives mode 0. The spread name is matched in any
    // case, but "linearRGB" below only as spelled.
    fill.spreadMode = spread == QLatin1String("reflect") ? 1 : spread == QLatin1String("repeat") ? 2 : 0;
    fill.interpolationMode = vm.toString(arg(args, 6)) == QLatin1String("linearRGB") ? 1 : 0;
    const double focal = numberOr(vm, arg(args, 7), 0.0);
    // A focal point turns a radial gradient into another kind of fill; on a linear gradient it is
    // ignored.
    if (fill.kind == FillStyle::Kind::RadialGradient && focal != 0.0) {
        fill.kind = FillStyle::Kind::FocalGradient;
        fill.focalPoint = std::clamp(focal, -1.0, 1.0);
    }
    return fill;
}

// (bitmapData, matrix, repeat, smoothing); none for anything but a live BitmapData.
std::optional<FillStyle> bitmapFill(Interpreter& vm, const Args& args)
{
    const Value bitmap = arg(args, 0);
    if (!bitmap.isObject() || !bitmap.object->bitmapData || bitmap.object->bitmapData->pixels().isNull())
        return std::nullopt;
    FillStyle fill;
    fill.kind = FillStyle::Kind::Bitmap;
    fill.surface = bitmap.object->bitmapData;
    const QTransform pixels = arg(args, 1).isObject() ? matrixOf(vm, args[1]) : QTransform();
    // Qt applies the left factor first: the script's matrix works in pixels and its result is then
    // scaled to twips. In the other order a translation of 10 pixels would move the bitmap by only
    // 10 twips.
    fill.matrix = pixels * QTransform::fromScale(kTwips, kTwips);
    // Repeating is on unless the script passes a false value, while smoothing is off unless it
    // asks for it.
    fill.repeating = arg(args, 2).isUndefined() || vm.toBoolean(args[2]);
    fill.smoothed = vm.toBoolean(arg(args, 3));
    return fill;
}

LineStyle lineStyleOf(Interpreter& vm, Args& args)
{
    // The caller must have checked that there is a first argument, since args[0] is read directly.
    // Unknown cap and joint names fall back to round.
    LineStyle style;
    style.width = std::clamp(numberOr(vm, args[0], 0.0), 0.0, 255.0) * kTwips;
    style.color = colorOf(vm, arg(args, 1), arg(args, 2));
    const QString caps = vm.toString(arg(args, 5)).toLower();
    style.cap = caps == QLatin1String("none") ? Qt::FlatCap : caps == QLatin1String("square") ? Qt::SquareCap : Qt::RoundCap;
    const QString joints = vm.toString(arg(args, 6)).toLower();
    style.join = joints == QLatin1String("miter") ? Qt::MiterJoin : joints == QLatin1String("bevel") ? Qt::BevelJoin : Qt::RoundJoin;
    style.miterLimit = std::clamp(numberOr(vm, arg(args, 7), 3.0), 1.0, 255.0);
    const QString scaling = vm.toString(arg(args, 4)).toLower();
    // Each name keeps scaling along its own axis only: "vertical" switches the horizontal one off
    // and "horizontal" the vertical one. "none" switches off both, and other texts leave both on.
    style.scalesHorizontally = scaling != QLatin1String("none") && scaling != QLatin1String("vertical");
    style.scalesVertically = scaling != QLatin1String("none") && scaling != QLatin1String("horizontal");
    return style;
}

}  // namespace

void installDrawing(Interpreter& vm)
{
    Object* proto = vm.prototypes().movieClip;
    auto method = [&](const char* name, std::function<void(Interpreter&, Drawing&, Args&)> body) {
        // The body is captured by value because the script function outlives this call. Called on
        // something that is not a clip, a method does nothing and returns undefined.
        proto->set(QString::fromLatin1(name), Value(vm.newFunction([body](Interpreter& vm, const Value& self, Args& args) {
                       DisplayObject* clip = vm.displayOf(self);
                       if (clip && clip->isClip())
                           body(vm, drawingOf(*clip), args);
                       return Value();
                   })),
                   DONT_ENUM);
    };
    method("lineStyle", [](Interpreter& vm, Drawing& d, Args& args) {
        // Without a thickness the call removes the line, whereas a thickness of 0 still sets a
        // line style.
        if (args.empty() || args[0].isNullish())
            d.noLine();
        else
            d.lineStyle(lineStyleOf(vm, args));
    });
    method("beginFill", [](Interpreter& vm, Drawing& d, Args& args) {
        if (args.empty() || args[0].isNullish()) {
            d.endFill();
            return;
        }
        FillStyle fill;
        fill.color = colorOf(vm, args[0], arg(args, 1));
        d.beginFill(fill);
    });
    method("lineGradientStyle", [](Interpreter& vm, Drawing& d, Args& args) {
        // Arguments that gradientFill refuses leave the current line as it was, unlike the fill
        // methods below.
        if (auto fill = gradientFill(vm, args))
            d.lineFill(*fill);
    });
    method("beginGradientFill", [](Interpreter& vm, Drawing& d, Args& args) {
        // Refused arguments end the current fill, so what is drawn next does not go on in the
        // previous one.
        if (auto fill = gradientFill(vm, args))
            d.beginFill(*fill);
        else
            d.endFill();
    });
    method("beginBitmapFill", [](Interpreter& vm, Drawing& d, Args& args) {
        if (auto fill = bitmapFill(vm, args))
            d.beginFill(*fill);
        else
            d.endFill();
    });
    method("endFill", [](Interpreter&, Drawing& d, Args&) { d.endFill(); });
    method("moveTo", [](Interpreter& vm, Drawing& d, Args& args) { d.moveTo(pointOf(vm, arg(args, 0), arg(args, 1))); });
    method("lineTo", [](Interpreter& vm, Drawing& d, Args& args) { d.lineTo(pointOf(vm, arg(args, 0), arg(args, 1))); });
    method("curveTo", [](Interpreter& vm, Drawing& d, Args& args) {
        // The control point comes first, then the end point of the curve.
        d.curveTo(pointOf(vm, arg(args, 0), arg(args, 1)), pointOf(vm, arg(args, 2), arg(args, 3)));
    });
    method("clear", [](Interpreter&, Drawing& d, Args&) { d.clear(); });
}

}  // namespace flash::avm1
