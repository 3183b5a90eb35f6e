// MovieClip: the methods scripts call on clips.

#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/HitTesting.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/ObjectBounds.h"

#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Gives undefined for a parameter the script left out, which the methods below take as "no space",
// "no init object" and the like.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

using hit::worldOf;

// The object's rectangle in stage twips.
QRectF stageBounds(const DisplayObject& object, bool withStrokes = true)
{
    // mapRect gives the upright rectangle around the mapped one, so for a rotated clip it is
    // larger than what the clip covers.
    return worldOf(object).mapRect(measuredBoundsOf(object, withStrokes));
}

// What the Flash Player reports on every side of a clip that shows nothing:
// the largest twip value, measured in the clip's own space; in another
// clip's space, one twip more from SWF 8 on.
constexpr double kNothingTwips = 0x7ffffff;
// Divided by 20 in boundsIn, the two values read as 6710886.35 and 6710886.4 pixels.
constexpr double kNothingElsewhereTwips = 0x8000000;

// getBounds(space) and getRect(space): {xMin, xMax, yMin, yMax} in the pixels of `space` (the stage without it).
Value boundsIn(Interpreter& vm, const DisplayObject& clip, const Value& space, bool withStrokes)
{
    const QRectF own = measuredBoundsOf(clip, withStrokes);
    // Goes by way of the stage: from the clip's own space to the stage, then through the inverse
    // of the target's matrix. When the target is the clip itself, the two steps cancel out.
    QRectF bounds = worldOf(clip).mapRect(own);
    DisplayObject* target = vm.displayOf(space);
    if (target)
        bounds = worldOf(*target).inverted().mapRect(bounds);
    // An empty clip would otherwise be mapped to a single point at its origin and look like a real
    // position. The test uses the unmapped rectangle, and the size of zero makes each minimum
    // equal its maximum.
    if (own.isNull()) {
        const bool elsewhere = target && target != &clip && vm.version() >= 8;
        const double nothing = elsewhere ? kNothingElsewhereTwips : kNothingTwips;
        bounds = QRectF(QPointF(nothing, nothing), QSizeF(0, 0));
    }
    Object* out = vm.newObject();
    // Bounds are measured in twips, 20 to the pixel: an edge at 2000 twips is reported as 100.
    out->set(QStringLiteral("xMin"), Value(bounds.left() / 20.0));
    out->set(QStringLiteral("xMax"), Value(bounds.right() / 20.0));
    out->set(QStringLiteral("yMin"), Value(bounds.top() / 20.0));
    out->set(QStringLiteral("yMax"), Value(bounds.bottom() / 20.0));
    return Value(out);
}

// Registers `name` on the MovieClip prototype; `body` gets the clip (never null).
void clipMethod(Interpreter& vm, Object* proto, const char* name,
                std::function<Value(Interpreter&, DisplayObject&, Args&)> body)
{
    proto->set(QString::fromLatin1(name),
               Value(vm.newFunction([body](Interpreter& vm, const Value& self, Args& args) {
                   // Looked up at each call, since a script may call the method on something that
                   // is no clip, or keep a clip that has left the stage. Such a call answers
                   // undefined and never reaches `body`.
                   DisplayObject* clip = vm.displayOf(self);
                   return clip ? body(vm, *clip, args) : Value();
               })),
               DONT_ENUM);
}

// Turns a script's frame, counted from 1 or given as a label, into the index counted from 0 that
// gotoFrame takes; -1 means there is no such frame.
int frameArgument(Interpreter& vm, DisplayObject& clip, const Value& frame)
{
    // A string that reads as a number is a frame number before it is a label: "5" gives 4 even if
    // a label "5" exists, and "0" gives -1. Other strings are looked up as labels, which a clip
    // without a timeline does not have.
    if (frame.isString()) {
        bool isNumber = false;
        const int n = frame.string.toInt(&isNumber);
        if (isNumber)
            return n > 0 ? n - 1 : -1;
        return clip.timeline ? clip.timeline->frameOfLabel(frame.string) : -1;
    }
    // A timeline holds at most 65535 frames: beyond that a number names none.
    const double n = vm.toNumber(frame);
    // The range is checked before the cast, which is undefined for values an int cannot hold. NaN
    // fails the comparison and gives -1, while 2.7 is cut to 2 and gives 1.
    return n >= 1 && n <= 65535 ? static_cast<int>(n) - 1 : -1;
}

void gotoAnd(Interpreter& vm, DisplayObject& clip, const Value& frame, bool play)
{
    const int target = frameArgument(vm, clip, frame);
    // An unknown frame changes nothing at all: the clip neither moves nor starts or stops.
    if (target < 0)
        return;
    vm.movie().gotoFrame(clip, target);
    // Set after the jump, so this call has the last word on whether the clip plays.
    clip.playing = play;
}

int scriptDepth(Interpreter& vm, const Value& depth)
{
    const double d = vm.toNumber(depth);
    // Script depths are stored shifted up by kScriptDepthOffset; getDepth takes the offset off
    // again. The finite test must come first, because clamp lets NaN through to the cast. A depth
    // that is no finite number gives -1.
    return std::isfinite(d) ? static_cast<int>(std::clamp(d, -16384.0, 2130690045.0)) + DisplayObject::kScriptDepthOffset : -1;
}

void initialize(Interpreter& vm, DisplayObject* object, const Value& init)
{
    // Accepts null, so attachMovie can pass on the result of a createChild that made nothing.
    if (!object || !init.isObject())
        return;
    Object* script = vm.objectOf(*object);
    // Goes through setMember, as an assignment in a script would, rather than copying properties
    // straight into the object.
    init.object->forEach([&](const QString& name, Property& property) { vm.setMember(Value(script), name, property.value); });
}

}  // namespace

void installMovieClip(Interpreter& vm)
{
    Object* proto = vm.newObject();
    // installLoading and installMovieLoading add their methods to this same prototype, so it must
    // be stored before they run.
    vm.prototypes().movieClip = proto;
    vm.global()->set(QStringLiteral("MovieClip"),
                     Value(vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, proto)), DONT_ENUM);
    Object* buttonProto = vm.newObject();
    vm.prototypes().button = buttonProto;
    vm.global()->set(QStringLiteral("Button"),
                     Value(vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); }, buttonProto)), DONT_ENUM);

    clipMethod(vm, proto, "play", [](Interpreter&, DisplayObject& clip, Args&) {
        clip.playing = true;
        return Value();
    });
    clipMethod(vm, proto, "stop", [](Interpreter&, DisplayObject& clip, Args&) {
        clip.playing = false;
        return Value();
    });
    clipMethod(vm, proto, "gotoAndPlay", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        gotoAnd(vm, clip, arg(args, 0), true);
        return Value();
    });
    clipMethod(vm, proto, "gotoAndStop", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        gotoAnd(vm, clip, arg(args, 0), false);
        return Value();
    });
    clipMethod(vm, proto, "nextFrame", [](Interpreter& vm, DisplayObject& clip, Args&) {
        // `frame` counts from 0. Both step methods leave the ends of the timeline to gotoFrame,
        // and stop the clip whether or not it could move.
        vm.movie().gotoFrame(clip, clip.frame + 1);
        clip.playing = false;
        return Value();
    });
    clipMethod(vm, proto, "prevFrame", [](Interpreter& vm, DisplayObject& clip, Args&) {
        vm.movie().gotoFrame(clip, clip.frame - 1);
        clip.playing = false;
        return Value();
    });
    clipMethod(vm, proto, "getDepth", [](Interpreter&, DisplayObject& clip, Args&) {
        // Undoes the shift made in scriptDepth: a clip created at 10 reports 10, and one below the
        // script range reports a negative number.
        return Value(static_cast<double>(clip.depth - DisplayObject::kScriptDepthOffset));
    });
    clipMethod(vm, proto, "getNextHighestDepth", [](Interpreter&, DisplayObject& clip, Args&) {
        // Starting at -1 makes 0 the answer for a clip without children, or with children only
        // below script depth 0. Children at 0 and 5 give 6.
        int highest = -1;
        for (const auto& child : clip.children)
            highest = std::max(highest, child->depth - DisplayObject::kScriptDepthOffset);
        return Value(static_cast<double>(highest + 1));
    });
    clipMethod(vm, proto, "getInstanceAtDepth", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        DisplayObject* child = clip.childAtDepth(scriptDepth(vm, arg(args, 0)));
        return child ? Value(vm.objectOf(*child)) : Value();
    });
    clipMethod(vm, proto, "swapDepths", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        const Value target = arg(args, 0);
        // A sibling's depth is already in stored form, so it is passed on without scriptDepth. An
        // object that is no sibling falls through both branches, as it must not be converted to a
        // number and taken for a depth.
        if (DisplayObject* other = vm.displayOf(target); other && other->parent == clip.parent)
            vm.movie().swapDepths(clip, other->depth);
        else if (!target.isObject())
            vm.movie().swapDepths(clip, scriptDepth(vm, target));
        return Value();
    });
    clipMethod(vm, proto, "createEmptyMovieClip", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        DisplayObject* made = vm.movie().createChild(clip, 0, scriptDepth(vm, arg(args, 1)), vm.toString(arg(args, 0)));
        return made ? Value(vm.objectOf(*made)) : Value();
    });
    clipMethod(vm, proto, "attachMovie", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        // An id of 0 means no character is exported under that name.
        const uint16_t id = vm.movie().exportedCharacter(vm.toString(arg(args, 0)), clip);
        if (!id)
            return Value();
        DisplayObject* made = vm.movie().createChild(clip, id, scriptDepth(vm, arg(args, 2)), vm.toString(arg(args, 1)));
        // The init members are set before constructClip, so the code that runs on construction
        // already finds them.
        initialize(vm, made, arg(args, 3));
        if (made)
            vm.constructClip(*made);
        return made ? Value(vm.objectOf(*made)) : Value();
    });
    clipMethod(vm, proto, "duplicateMovieClip", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        // The copy becomes a sibling of the original, so a root, which has no parent, cannot be
        // duplicated.
        if (!clip.parent)
            return Value();
        DisplayObject* made = vm.movie().createChild(*clip.parent, clip.characterId, scriptDepth(vm, arg(args, 1)),
                                                     vm.toString(arg(args, 0)));
        if (made) {
            // The new clip starts from the same character and then takes over placement, colour
            // and clip event code. Members that scripts gave the original are not copied here;
            // they have to come through the init object.
            made->matrix = clip.matrix;
            made->colorTransform = clip.colorTransform;
            made->clipActions = clip.clipActions;
            initialize(vm, made, arg(args, 2));
            vm.constructClip(*made);
        }
        return made ? Value(vm.objectOf(*made)) : Value();
    });
    clipMethod(vm, proto, "removeMovieClip", [](Interpreter& vm, DisplayObject& clip, Args&) {
        // Only clips made by scripts (or moved to a script depth) can be removed.
        if (clip.depth >= DisplayObject::kScriptDepthOffset && clip.parent)
            vm.movie().removeObject(clip);
        return Value();
    });
    clipMethod(vm, proto, "getBounds", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        return boundsIn(vm, clip, arg(args, 0), true);
    });
    clipMethod(vm, proto, "getRect", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        return boundsIn(vm, clip, arg(args, 0), false);
    });
    // Builds both conversions from one body. The point object is changed in place and the call
    // itself answers undefined.
    auto convertPoint = [](bool toGlobal) {
        return [toGlobal](Interpreter& vm, DisplayObject& clip, Args& args) {
            const Value point = arg(args, 0);
            if (!point.isObject())
                return Value();
            // Matrices work in twips, so pixels are multiplied by 20 and divided again afterwards.
            // In an unscaled clip placed 100 pixels to the right, x = 5 becomes 100 twips, is
            // mapped to 2100, and comes out as 105.
            const QPointF p(vm.toNumber(vm.getMember(point, QStringLiteral("x"))) * 20.0,
                            vm.toNumber(vm.getMember(point, QStringLiteral("y"))) * 20.0);
            const QTransform world = worldOf(clip);
            const QPointF out = toGlobal ? world.map(p) : world.inverted().map(p);
            vm.setMember(point, QStringLiteral("x"), Value(out.x() / 20.0));
            vm.setMember(point, QStringLiteral("y"), Value(out.y() / 20.0));
            return Value();
        };
    };
    clipMethod(vm, proto, "localToGlobal", convertPoint(true));
    clipMethod(vm, proto, "globalToLocal", convertPoint(false));
    clipMethod(vm, proto, "hitTest", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        const QRectF mine = stageBounds(clip);
        // Two or more arguments mean a point in stage pixels; otherwise the first names another
        // clip. The box alone decides for a point unless the third argument is true, which asks
        // for the drawn shape instead.
        if (args.size() >= 2) {
            const QPointF p(vm.toNumber(args[0]) * 20.0, vm.toNumber(args[1]) * 20.0);
            const bool shapeFlag = args.size() >= 3 && vm.toBoolean(args[2]);
            return Value(shapeFlag ? hit::covers(vm.movie(), clip, p) : mine.contains(p));
        }
        DisplayObject* other = vm.resolveTarget(arg(args, 0), &clip);
        if (!other)
            return Value(false);
        // Two clips are compared by their stage rectangles, strokes included, so they can hit each
        // other without their shapes touching.
        return Value(mine.intersects(stageBounds(*other)));
    });
    clipMethod(vm, proto, "setMask", [](Interpreter& vm, DisplayObject& clip, Args& args) {
        // A clip, or a path from the timeline holding the clip, as the code
        // calling usually is; null or undefined takes the mask away; a path to
        // nothing changes nothing. A clip given a mask masks nothing on its timeline any more.
        if (args.empty())
            return Value();
        // Stays null for an explicit null or undefined, and setScriptMask then removes the mask. A
        // call with no argument at all has already returned and leaves it in place.
        DisplayObject* mask = nullptr;
        if (!args[0].isNullish()) {
            mask = vm.resolveTarget(args[0], clip.parent ? clip.parent : &clip);
            if (!mask || mask->removed)
                return Value(false);
            clip.clipDepth = 0;
        }
        clip.setScriptMask(mask);
        return Value(true);
    });
    // Asks for the version that belongs to this clip, not for the one vm.version() gives.
    clipMethod(vm, proto, "getSWFVersion", [](Interpreter& vm, DisplayObject& clip, Args&) { return Value(vm.versionOf(clip)); });
}

}  // namespace flash::avm1
