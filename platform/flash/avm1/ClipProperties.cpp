/*
 * Reads and writes the built-in properties of a display object by name, and finds objects from
 * script paths. Position, scale and rotation are not stored apart: a read works them out from the
 * object's matrix, and a write takes the matrix to pieces, replaces one piece and builds it again.
 * The matrix and the bounds are in twips while scripts use pixels, hence the factor of 20
 * throughout. Paths are walked one part at a time through parents and named children, starting
 * from a base object or the root.
 */
#include "platform/flash/avm1/ClipProperties.h"

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/ObjectBounds.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace flash::avm1 {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The length of the transformed x axis, in percent. A quarter turn at double size has m11 = 0 and
// m12 = 2, which gives 200, so rotation does not disturb the scale.
double xScale(const QTransform& m) { return std::hypot(m.m11(), m.m12()) * 100.0; }
double yScale(const QTransform& m) { return std::hypot(m.m21(), m.m22()) * 100.0; }
// The direction of the transformed x axis in degrees, from -180 to 180: m11 = 0 and m12 = 1 give
// 90.
double rotation(const QTransform& m) { return std::atan2(m.m12(), m.m11()) * 180.0 / kPi; }

// Builds a matrix from the pieces that xScale, yScale and rotation read back: scale first, then
// rotation, then the move. Scales are in percent and the position in pixels. With sx = 200 and 90
// degrees the x axis becomes (0, 2), up to rounding.
QTransform compose(double x, double y, double sx, double sy, double degrees)
{
    const double r = degrees * kPi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return QTransform(c * sx / 100.0, s * sx / 100.0, -s * sy / 100.0, c * sy / 100.0, x * 20.0, y * 20.0);
}

}  // namespace

// The position in the table is the property number, so the order must not change: 4 gives
// "_currentframe". The limit of 22 is the number of names and has to grow with the table.
QString propertyName(int index)
{
    static const char* const kNames[] = {"_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes",
                                         "_alpha", "_visible", "_width", "_height", "_rotation", "_target",
                                         "_framesloaded", "_name", "_droptarget", "_url", "_highquality",
                                         "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};
    return index >= 0 && index < 22 ? QString::fromLatin1(kNames[index]) : QString();
}

// Recurses up to the object without a parent, whose own name is not used, then appends one name
// for each level on the way back.
QString targetOf(const DisplayObject& object)
{
    if (!object.parent)
        return QStringLiteral("_level0");
    return targetOf(*object.parent) + QLatin1Char('.') + object.name;
}

QString slashPathOf(const DisplayObject& object)
{
    return object.targetPath();
}

// Writes `out` only when it returns true. Width and height are those of the upright box around the
// object after its own matrix, so a square 100 pixels wide turned by 45 degrees reads as about
// 141.
bool getClipProperty(Interpreter& vm, DisplayObject& object, const QString& name, Value& out)
{
    // Lower case on this side lets "_X" and "_x" match the same test, so each name below must be
    // written in lower case.
    const QString key = name.toLower();
    const QTransform& m = object.matrix;
    if (key == QLatin1String("_x")) out = Value(m.dx() / 20.0);
    else if (key == QLatin1String("_y")) out = Value(m.dy() / 20.0);
    else if (key == QLatin1String("_xscale")) out = Value(xScale(m));
    else if (key == QLatin1String("_yscale")) out = Value(yScale(m));
    else if (key == QLatin1String("_rotation")) out = Value(rotation(m));
    else if (key == QLatin1String("_alpha")) out = Value(object.colorTransform.mult[3] * 100.0);
    else if (key == QLatin1String("_visible")) out = Value(object.visible);
    else if (key == QLatin1String("_width")) out = Value(m.mapRect(measuredBoundsOf(object)).width() / 20.0);
    else if (key == QLatin1String("_height")) out = Value(m.mapRect(measuredBoundsOf(object)).height() / 20.0);
    else if (key == QLatin1String("_currentframe")) out = Value(object.frame + 1);
    else if (key == QLatin1String("_totalframes") || key == QLatin1String("_framesloaded")) out = Value(object.frameCount());
    else if (key == QLatin1String("_name")) out = Value(object.name);
    else if (key == QLatin1String("_target")) out = Value(slashPathOf(object));
    else if (key == QLatin1String("_droptarget")) out = Value(object.dropTarget);
    else if (key == QLatin1String("_url")) out = Value(QString());
    else if (key == QLatin1String("_parent")) out = object.parent ? Value(vm.objectOf(*object.parent)) : Value();
    else if (key == QLatin1String("_root")) out = Value(vm.objectOf(vm.movie().root()));
    else if (key == QLatin1String("_level0")) out = Value(vm.objectOf(vm.movie().root()));
    else if (key == QLatin1String("_global")) out = Value(vm.global());
    else if (key == QLatin1String("_xmouse") || key == QLatin1String("_ymouse")) {
        // Gathers the matrices from the object up to the root. Qt applies the left operand first,
        // so the object's own matrix has to stay on the left. The inverse then takes the pointer
        // from the stage into the object's own space. If the matrix cannot be inverted, as with a
        // scale of 0, Qt returns the identity and the pointer is read in stage coordinates.
        QTransform world;
        for (const DisplayObject* o = &object; o; o = o->parent)
            world = world * o->matrix;
        const QPointF local = world.inverted().map(vm.movie().pointer());
        out = Value((key == QLatin1String("_xmouse") ? local.x() : local.y()) / 20.0);
    } else if (key == QLatin1String("_highquality")) out = Value(1);
    else if (key == QLatin1String("_quality")) out = Value(QStringLiteral("HIGH"));
    else if (key == QLatin1String("_focusrect")) out = Value(true);
    else if (key == QLatin1String("_soundbuftime")) out = Value(5);
    else return false;
    return true;
}

// True means that the name was recognised, not that the value was stored: read-only names and
// numbers that are refused return true as well.
bool setClipProperty(Interpreter& vm, DisplayObject& object, const QString& name, const Value& value)
{
    const QString key = name.toLower();
    QTransform& m = object.matrix;
    const double n = vm.toNumber(value);
    // Changes the matrix only when all five numbers are finite, so assigning NaN to _x leaves both
    // the matrix and the flag as they were.
    auto transform = [&](double x, double y, double sx, double sy, double r) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(r))
            return;
        m = compose(x, y, sx, sy, r);
        object.transformedByScript = true;
    };
    // The old position is read before anything changes. The scales and the rotation are passed by
    // value too, so they are worked out before compose's result overwrites `m`.
    const double x = m.dx() / 20.0, y = m.dy() / 20.0;
    // Each case replaces one piece and passes the others back as read. For _rotation,
    // std::remainder brings the angle into -180 to 180: 270 becomes -90.
    if (key == QLatin1String("_x")) transform(n, y, xScale(m), yScale(m), rotation(m));
    else if (key == QLatin1String("_y")) transform(x, n, xScale(m), yScale(m), rotation(m));
    else if (key == QLatin1String("_xscale")) transform(x, y, n, yScale(m), rotation(m));
    else if (key == QLatin1String("_yscale")) transform(x, y, xScale(m), n, rotation(m));
    else if (key == QLatin1String("_rotation")) transform(x, y, xScale(m), yScale(m), std::remainder(n, 360.0));
    else if (key == QLatin1String("_width") || key == QLatin1String("_height")) {
        // These bounds are taken before the object's own matrix, so the new scale follows from
        // them directly and not from the current scale: content 50 pixels wide set to a _width of
        // 100 gets 100 / 50 * 100 = 200 percent. Content without size is left alone, since there
        // is nothing to divide by.
        const QRectF bounds = measuredBoundsOf(object);
        const bool width = key == QLatin1String("_width");
        const double size = (width ? bounds.width() : bounds.height()) / 20.0;
        if (object.textField && std::isfinite(n) && n >= 0) {
            // A text field changes its box, not its scale.
            QRectF& box = object.textField->bounds;
            if (width)
                box.setWidth(n * 20.0);
            else
                box.setHeight(n * 20.0);
            // Has to follow the change of the box, so that the text is laid out for the new size.
            object.textField->relayout();
        } else if (size > 0 && std::isfinite(n) && n >= 0) {
            if (width)
                transform(x, y, n / size * 100.0, yScale(m), rotation(m));
            else
                transform(x, y, xScale(m), n / size * 100.0, rotation(m));
        }
    } else if (key == QLatin1String("_alpha")) {
        // Percent becomes a factor, 50 giving 0.5. The value is not limited, so 150 is stored as
        // 1.5.
        if (std::isfinite(n)) {
            object.colorTransform.mult[3] = static_cast<float>(n / 100.0);
            object.transformedByScript = true;
        }
    } else if (key == QLatin1String("_visible")) object.visible = vm.toBoolean(value);
    else if (key == QLatin1String("_name")) object.name = vm.toString(value);
    else if (key == QLatin1String("_currentframe") || key == QLatin1String("_totalframes") || key == QLatin1String("_target")
             || key == QLatin1String("_framesloaded") || key == QLatin1String("_xmouse") || key == QLatin1String("_ymouse")
             || key == QLatin1String("_droptarget") || key == QLatin1String("_url") || key == QLatin1String("_parent")
             || key == QLatin1String("_root")) {
        // read-only
    } else if (key == QLatin1String("_highquality") || key == QLatin1String("_quality") || key == QLatin1String("_focusrect")
               || key == QLatin1String("_soundbuftime")) {
        // accepted and ignored: the picture is always drawn at its best
    } else {
        return false;
    }
    return true;
}

// An empty path gives `base` itself. As soon as a part is not found the walk stops and the result
// is null, so callers must check it.
DisplayObject* resolvePath(Interpreter& vm, const QString& path, DisplayObject* base)
{
    // Child names match by exact case from movie version 7 on, and in any case before that.
    const bool caseSensitive = vm.version() >= 7;
    DisplayObject* at = base;
    QString rest = path;
    if (rest.isEmpty())
        return base;
    // A leading slash makes the path absolute, and `base` no longer matters.
    if (rest.startsWith(QLatin1Char('/'))) {
        at = &vm.movie().root();
        rest = rest.mid(1);
    }
    // Has to come before the split, which also cuts at dots and drops empty parts, so ".." would
    // vanish. "../b" becomes "_parent/b".
    rest.replace(QLatin1String("../"), QLatin1String("_parent/"));
    // A path that is just ".." has no slash for the replacement above to find.
    if (rest == QLatin1String(".."))
        rest = QStringLiteral("_parent");
    const QStringList parts = rest.split(QRegularExpression(QStringLiteral("[/.]")), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size() && at; ++i) {
        const QString& part = parts[i];
        if (part.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0) {
            // The root has no parent, so going above it gives null and ends the loop.
            at = at->parent;
        } else if (part.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0
                   || part.compare(QLatin1String("_level0"), Qt::CaseInsensitive) == 0) {
            // Starts again from the root wherever it appears in the path: "a._root.b" finds the
            // same clip as "_root.b", provided that "a" exists.
            at = &vm.movie().root();
        } else if (part == QLatin1String("this")) {
            continue;
        } else {
            at = at->childNamed(part, caseSensitive);
        }
    }
    return at;
}

}  // namespace flash::avm1
