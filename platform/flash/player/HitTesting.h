#pragma once

#include <QPointF>
#include <QTransform>

namespace flash {

class DisplayObject;
class RunningMovie;

// Where the pointer or a point of a script lands on the running movie.
namespace hit {

// The transform from `object`'s coordinates to the stage's (twips).
QTransform worldOf(const DisplayObject& object);
// Whether `stagePoint` lies on what `object` shows: the fills and lines of
// its shapes, morphs and script drawings, its texts and text fields, bitmaps
// and attached bitmaps, and those of its visible children (shapes of a nine-sliced clip
// where the slices draw them), the hit area of a button. Masks and hidden
// objects take no part.
bool covers(RunningMovie& movie, const DisplayObject& object, QPointF stagePoint);
// Whether `stagePoint` lies on what `object` shows itself, its children left out.
bool showsOwnContentAt(const DisplayObject& object, QPointF stagePoint);
// Whether `stagePoint` lies in the hit area of the button `button`.
bool inButtonHitArea(RunningMovie& movie, const DisplayObject& button, QPointF stagePoint);

}  // namespace hit
}  // namespace flash
