// loadMovie, loadMovieNum, unloadMovie and unloadMovieNum: movies and
// pictures beside the movie, read through its folder rules and shown at the
// next frame (PendingLoads), so a run of the movie is the same every time.

#include "platform/flash/avm1/MovieLoads.h"

#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/PendingLoads.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/swf/SwfParser.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>

namespace flash::avm1 {

namespace {

// Either `loaded` is set, or `errorCode` holds what the onLoadError event reports; `why` is only
// for the warning in the log.
struct ReadMovie {
    std::shared_ptr<LoadedMovie> loaded;
    QString errorCode;  // when there is nothing to show
    QString why;
};

// Resolves, reads and parses in that order. A failure in the first two steps is reported as a file
// not found, one in the last as a load that never completed.
ReadMovie readMovie(Interpreter& vm, const QString& url)
{
    ReadMovie out;
    const MovieFolderFiles& files = vm.environment().files;
    const QString path = files.resolve(url, &out.why);
    // An empty path is a refusal by resolve. The read is then skipped, which also keeps the reason
    // resolve wrote into `why`.
    const std::optional<QByteArray> bytes = path.isEmpty() ? std::nullopt : files.read(path, kMaxSwfBytes, &out.why);
    if (!bytes) {
        out.errorCode = kUrlNotFound;
        return out;
    }
    out.loaded = LoadedMovie::fromBytes(*bytes, path, vm.movie().dictionary().sharedBitmapMemory(), &out.why);
    if (!out.loaded)
        out.errorCode = kLoadNeverCompleted;
    return out;
}

// The clip a load shows its movie in, made for a level that is not there yet.
DisplayObject* show(Interpreter& vm, const MovieLoadTarget& target, std::shared_ptr<LoadedMovie> loaded)
{
    if (target.clip) {
        // The target clip may have left the stage since the load was asked for. The null returned
        // then makes loadMovie report an error instead of showing the movie.
        DisplayObject* clip = vm.displayOf(Value(target.clip));
        if (clip)
            vm.movie().loadInto(*clip, std::move(loaded));
        return clip;
    }
    return vm.movie().loadIntoLevel(target.level, std::move(loaded));
}

// The loads asked for and not yet answered, by target, on the global object
// (so a movie's state stays with its interpreter).
const QString kWaiting = QStringLiteral("__movieLoadsWaiting");

// Clips are told apart by the address of their script object, which loadMovie keeps alive while
// the load waits, so no other object can take over the key. Level 3 has the key "level 3".
QString waitingKey(const MovieLoadTarget& target)
{
    return target.clip ? QStringLiteral("clip %1").arg(quintptr(target.clip)) : QStringLiteral("level %1").arg(target.level);
}

Object* waitingLoads(Interpreter& vm)
{
    // Made at first use. The object test guards against a script having put some other value under
    // this name.
    if (const Property* found = vm.global()->find(kWaiting); found && found->value.isObject())
        return found->value.object;
    Object* made = vm.newObject();
    vm.global()->set(kWaiting, Value(made), DONT_ENUM | DONT_DELETE);
    return made;
}

// Counts a load into `target` in (+1, when asked for) or out (-1, when answered).
void countWaiting(Interpreter& vm, const MovieLoadTarget& target, int change)
{
    // A count rather than a flag, because several loads into one target can wait together: after
    // two requests it is 2, the first answer leaves 1, and the second removes the entry. It must
    // go at zero, since loadWaitsFor asks only whether the key exists.
    Object* waiting = waitingLoads(vm);
    const QString key = waitingKey(target);
    const Property* count = waiting->find(key);
    const int now = (count ? vm.toInt32(count->value) : 0) + change;
    if (now > 0)
        waiting->set(key, Value(now));
    else
        waiting->remove(key);
}

}  // namespace

bool loadWaitsFor(Interpreter& vm, const MovieLoadTarget& target)
{
    return waitingLoads(vm)->find(waitingKey(target)) != nullptr;
}

int levelNumber(const QString& target)
{
    // A quick test that spares most targets the regular expression.
    if (!target.trimmed().startsWith(QLatin1String("_level"), Qt::CaseInsensitive))
        return -1;
    // The whole name has to match: "_level3" gives 3 and " _LEVEL12 " gives 12, but "_level3.clip"
    // and a number of six digits give -1.
    static const QRegularExpression kLevel(QStringLiteral("^_level(\\d{1,5})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kLevel.match(target.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The result names either a clip by its script object or a level by its number. With no clip and a
// negative level it names nothing, which is what the callers test before loading.
MovieLoadTarget loadTargetOf(Interpreter& vm, const Value& target, DisplayObject* base)
{
    if (target.isNumber()) {
        const double level = target.number;
        // The range is checked before the cast, so NaN and infinity give no target; 2.9 is cut to
        // level 2.
        return std::isfinite(level) && level >= 0 && level <= 0xFFFF ? MovieLoadTarget{nullptr, static_cast<int>(level)}
                                                                      : MovieLoadTarget{};
    }
    if (!target.isObject()) {
        // A level's name is tried before resolveTarget because the level need not exist yet: show
        // creates it when the movie arrives.
        const int level = levelNumber(vm.toString(target));
        if (level >= 0)
            return {nullptr, level};
    }
    DisplayObject* clip = vm.resolveTarget(target, base);
    if (!clip || !clip->isClip())
        return {};
    // A root is addressed by its level, so the load goes through loadIntoLevel. This relies on the
    // root's name having the form "_level0"; any other name gives -1 and so no target.
    if (!clip->parent) {  // a level's root
        const QString name = clip->name;
        return {nullptr, levelNumber(name)};
    }
    return {vm.objectOf(*clip), -1};
}

bool loadMovie(Interpreter& vm, const QString& url, MovieLoadTarget target, std::vector<Object*> keepAlive,
               MovieLoadListener listener)
{
    if (!target.clip && target.level < 0)
        return false;
    // The callback and the waiting key both use this bare pointer, so the object has to live until
    // the answer.
    if (target.clip)
        keepAlive.push_back(target.clip);
    // Read when answered: only the movies shown are held, however many loads a frame asks for.
    const bool asked = vm.loads().add(std::move(keepAlive), [=](Interpreter& vm) {
        // Counted out before any event is sent, so a handler that calls getProgress sees the bytes
        // of the new movie and not the 0 of a waiting load.
        countWaiting(vm, target, -1);
        const ReadMovie read = readMovie(vm, url);
        auto tell = [&](const QString& event, const std::vector<Value>& args) {
            if (listener)
                listener(vm, event, args);
        };
        // There is no new clip to name when a load fails, so the error events carry the clip that
        // was asked for, or undefined for a level.
        const Value asked = target.clip ? Value(target.clip) : Value();
        if (!read.loaded) {
            qWarning().noquote() << QStringLiteral("a movie's load of \"%1\" failed: %2").arg(url, read.why);
            tell(QStringLiteral("onLoadError"), {asked, Value(read.errorCode), Value(0)});
            return;
        }
        // `loaded` is passed as a copy of the shared pointer, as its byte count is still needed
        // below.
        DisplayObject* shown = show(vm, target, read.loaded);
        if (!shown) {
            tell(QStringLiteral("onLoadError"), {asked, Value(kLoadNeverCompleted), Value(0)});
            return;
        }
        const Value clip(vm.objectOf(*shown));
        const auto bytes = static_cast<double>(read.loaded->bytes);
        tell(QStringLiteral("onLoadStart"), {clip});
        // Sent once with both numbers equal, because the file was read in one go.
        tell(QStringLiteral("onLoadProgress"), {clip, Value(bytes), Value(bytes)});
        tell(QStringLiteral("onLoadComplete"), {clip, Value(0)});
        // Has to stand between onLoadComplete and onLoadInit, so that an onLoadInit handler can
        // use what the first frame's code has set up.
        vm.movie().runPendingActions();  // the loaded movie's first frame
        tell(QStringLiteral("onLoadInit"), {clip});
    });
    // Only an accepted load is counted, as a refused one has no callback to count it out again.
    // This relies on the callback running later and not inside add.
    if (asked)
        countWaiting(vm, target, +1);
    return asked;
}

void unloadMovie(Interpreter& vm, MovieLoadTarget target)
{
    DisplayObject* clip = target.clip ? vm.displayOf(Value(target.clip)) : vm.movie().level(target.level);
    // A clip that has gone, or a level that holds nothing, is left alone without an error.
    if (clip)
        vm.movie().unloadClip(*clip);
}

double bytesOf(Interpreter& vm, const DisplayObject& clip)
{
    // A clip inside a loaded movie reports the size of that file; any other reports the length in
    // the main movie's header. It is the size of the whole file, not of the single clip.
    if (const DisplayObject* root = clip.loadedMovieRoot())
        return static_cast<double>(root->loadedMovie->bytes);
    return static_cast<double>(vm.movie().movie().header.fileLength);
}

void installMovieLoading(Interpreter& vm)
{
    // installMovieClip must have stored this prototype already.
    Object* proto = vm.prototypes().movieClip;
    auto clipMethod = [&](const char* name, std::function<Value(Interpreter&, DisplayObject&, std::vector<Value>&)> body) {
        proto->set(QString::fromLatin1(name), Value(vm.newFunction([body](Interpreter& vm, const Value& self, std::vector<Value>& args) {
                       DisplayObject* clip = vm.displayOf(self);
                       // Stricter than the wrapper in MovieClipClass.cpp: the display object also
                       // has to be a clip, as only those can take a movie.
                       return clip && clip->isClip() ? body(vm, *clip, args) : Value();
                   })),
                   DONT_ENUM);
    };
    clipMethod("loadMovie", [](Interpreter& vm, DisplayObject& clip, std::vector<Value>& args) {
        // Passing the clip through loadTargetOf turns a level's root into its level number. No
        // listener is given, so a failure shows up only in the log.
        if (!args.empty())
            loadMovie(vm, vm.toString(args[0]), loadTargetOf(vm, Value(vm.objectOf(clip)), &clip));
        return Value();
    });
    clipMethod("unloadMovie", [](Interpreter& vm, DisplayObject& clip, std::vector<Value>&) {
        unloadMovie(vm, loadTargetOf(vm, Value(vm.objectOf(clip)), &clip));
        return Value();
    });
    // Files are read whole, so both methods share one body and a preloader that compares them
    // finds the movie complete at once.
    for (const char* name : {"getBytesLoaded", "getBytesTotal"})
        clipMethod(name, [](Interpreter& vm, DisplayObject& clip, std::vector<Value>&) { return Value(bytesOf(vm, clip)); });
}

}  // namespace flash::avm1
