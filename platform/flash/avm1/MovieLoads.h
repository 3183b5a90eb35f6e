#pragma once

#include "platform/flash/avm1/Value.h"

#include <QString>

#include <functional>
#include <vector>

namespace flash {
class DisplayObject;
}

namespace flash::avm1 {

class Interpreter;
class Object;

// Where a loaded movie or picture goes: a clip (its script object), or a level.
struct MovieLoadTarget {
    Object* clip = nullptr;
    int level = -1;
};

// Hears the events of one load, as MovieClipLoader's listeners do:
// "onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit" and
// "onLoadError" with the arguments Flash gives them.
using MovieLoadListener = std::function<void(Interpreter&, const QString& event, const std::vector<Value>& args)>;

// The Flash error codes of onLoadError.
inline const QString kUrlNotFound = QStringLiteral("URLNotFound");
inline const QString kLoadNeverCompleted = QStringLiteral("LoadNeverCompleted");

// At the next frame, reads the SWF movie or the JPEG, PNG or GIF picture
// `url` names beside the movie and shows it in `target`; the movie's first
// frame runs then. `keepAlive` are the objects `listener` speaks to. False
// when too many loads wait already.
bool loadMovie(Interpreter& vm, const QString& url, MovieLoadTarget target, std::vector<Object*> keepAlive = {},
               MovieLoadListener listener = {});
// Whether a load into `target` was asked for and is not answered yet.
bool loadWaitsFor(Interpreter& vm, const MovieLoadTarget& target);
// unloadMovie and unloadMovieNum: the target shows nothing any more; a level leaves.
void unloadMovie(Interpreter& vm, MovieLoadTarget target);
// The target a script names: a clip, a path, a level number or "_levelN" (from `base`).
MovieLoadTarget loadTargetOf(Interpreter& vm, const Value& target, DisplayObject* base);
// "_level3": 3; -1 for anything else.
int levelNumber(const QString& target);

// What a clip's content weighs: the bytes of the file it was loaded from (or
// of the movie), as getBytesLoaded, getBytesTotal and getProgress report them.
double bytesOf(Interpreter& vm, const DisplayObject& clip);

// MovieClip's loadMovie, unloadMovie, getBytesLoaded and getBytesTotal.
void installMovieLoading(Interpreter& vm);
void installMovieClipLoader(Interpreter& vm);

}  // namespace flash::avm1
