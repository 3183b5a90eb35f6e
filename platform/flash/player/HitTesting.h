#pragma once

#include <QPointF>
#include <QTransform>

namespace flash {

class DisplayObject;
class RunningMovie;

// Where the pointer or a point of a script lands on the running movie.
namespace hit {

// The transform from `object`'s coordinates to the stage's (twips), as DisplayObject::toStage.
QTransform worldOf(const DisplayObject& object);
// Whether `stagePoint` lies on what `object` shows: the fills and lines of
// its shapes, morphs and script drawings, its texts and text fields, bitmaps
// and attached bitmaps (across their rectangles), and those of its visible
// children (shapes of a nine-sliced clip where the slices draw them), the hit
// area of a button. Hidden objects and the masks among the children take no
// part (`object` itself is tested when it is a mask, hidden or not); what a
// mask hides is not hit, be it the object's own mask (a script's or the
// timeline's), a mask of a clip holding it, or one inside it.
bool covers(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint);
// Whether `stagePoint` lies on what `object` shows itself, its children left out, where its masks let it show.
bool showsOwnContentAt(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint);
// Whether `stagePoint` lies in the hit area of the button `button`.
bool inButtonHitArea(RunningMovie& movie, const DisplayObject& button, QPointF stagePoint);

}  // namespace hit
}  // namespace flash
