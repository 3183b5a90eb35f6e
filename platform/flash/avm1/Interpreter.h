#pragma once

#include "platform/flash/avm1/Heap.h"
#include "platform/flash/avm1/Value.h"
#include "platform/flash/player/MovieEnvironment.h"
#include "platform/flash/player/ScriptHost.h"

#include <QSize>

#include <chrono>
#include <functional>
#include <vector>

namespace flash {
class RunningMovie;
}

namespace flash::avm1 {

struct Activation;
class PendingLoads;
class SharedObjects;
class Timers;

// The ActionScript 1 and 2 virtual machine of one movie: it runs the blocks
// the movie hands it (frame actions, init actions, button and clip events)
// and event methods, on one heap shared by all of them.
//
// Limits as the Flash Player had them: scripts that run longer than the
// time limit (15 s) in one update of the movie are stopped with one line on
// standard error, the rest of that update's scripts are skipped, and the
// movie goes on; calls nested deeper than kMaxCallDepth stop the script the same
// way; arrays and strings made by scripts are bounded.
class Interpreter : public ScriptHost {
public:
    static constexpr int kMaxCallDepth = 256;
    static constexpr size_t kMaxArrayLength = 16u * 1024 * 1024;
    static constexpr qsizetype kMaxStringLength = 64 * 1024 * 1024;

    explicit Interpreter(RunningMovie& movie);
    ~Interpreter() override;

    // Where trace() lines go; standard output by default.
    void setTraceSink(std::function<void(const QString&)> sink) { m_trace = std::move(sink); }
    void setScriptTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // The files, browser and player window the movie's scripts may reach.
    void setEnvironment(MovieEnvironment environment) { m_environment = std::move(environment); }
    const MovieEnvironment& environment() const { return m_environment; }

    // ScriptHost.
    void runActions(DisplayObject& target, const ActionBlock& code) override;
    void callEventMethod(DisplayObject& target, const QString& name) override;
    void objectPlaced(DisplayObject& object) override;
    void objectRemoved(DisplayObject& object) override;
    void contentReplaced(DisplayObject& clip) override;
    void settled() override;
    void timePassed(double clockMs) override;
    void textEdited(DisplayObject& field) override;
    void focusChanged(DisplayObject* from, DisplayObject* to) override;
    PointerTraits pointerTraits(DisplayObject& object) override;
    void broadcast(const QString& source, const QString& event) override;
    void broadcast(const QString& source, const QString& event, const std::vector<Value>& args);
    void mouseWheel(int delta, DisplayObject* under) override;
    void constructClip(DisplayObject& clip) override;

    // For the built-ins.
    RunningMovie& movie() { return m_movie; }
    Heap& heap() { return m_heap; }
    // The SWF version of the code running now: each movie's code, a loaded
    // movie's too, runs by the rules of its own version.
    int version() const { return m_version; }
    // The version of the movie whose timeline `target` plays (a loaded or imported one's own).
    int versionOf(DisplayObject& target);
    void trace(const QString& line);
    Timers& timers() { return *m_timers; }
    PendingLoads& loads() { return *m_loads; }
    SharedObjects& sharedObjects() { return *m_sharedObjects; }

    QString toString(const Value& value);
    double toNumber(const Value& value);
    bool toBoolean(const Value& value) const;
    int32_t toInt32(const Value& value);
    // A Date's default primitive is its text (as `"" + date` shows); a
    // comparison asks for numbers.
    enum class PrimitiveHint { Default, Number };
    Value toPrimitive(const Value& value, PrimitiveHint hint = PrimitiveHint::Default);
    Object* toObject(const Value& value);
    QString typeOf(const Value& value) const;

    Value getMember(const Value& object, const QString& name);
    void setMember(const Value& object, const QString& name, const Value& value);
    // Calls `function` (a function object) with `thisValue` and `args`.
    Value call(const Value& function, const Value& thisValue, std::vector<Value> args);
    Value construct(const Value& constructor, std::vector<Value> args);
    // A call from outside any script (a timer, a listener): what it throws stops only it.
    void callTopLevel(const Value& function, const Value& thisValue, std::vector<Value> args);
    bool instanceOf(const Value& value, Object* constructor);

    Object* newObject();
    Object* newArray(std::vector<Value> elements = {});
    Object* newFunction(NativeFunction function, Object* prototypeObject = nullptr);
    // The script object of a clip or button, made when first asked for.
    Object* objectOf(DisplayObject& object);
    // The display object a value stands for, or null.
    DisplayObject* displayOf(const Value& value);
    // A target given as a path ("/a/b", "_root.a", "../b") or a clip, from `base`.
    DisplayObject* resolveTarget(const Value& target, DisplayObject* base);

    Object* global() { return m_global; }
    struct Prototypes {
        Object* object = nullptr;
        Object* function = nullptr;
        Object* array = nullptr;
        Object* string = nullptr;
        Object* number = nullptr;
        Object* boolean = nullptr;
        Object* movieClip = nullptr;
        Object* button = nullptr;
        Object* error = nullptr;
        Object* textField = nullptr;
        Object* textFormat = nullptr;
        Object* date = nullptr;
    };
    Prototypes& prototypes() { return m_protos; }

    // Thrown through the interpreter by ActionThrow and caught by ActionTry.
    struct Thrown {
        Value value;
    };

private:
    friend struct Activation;
    friend class ActionRunner;

    // Runs code of SWF `version` until it goes out of scope.
    class VersionScope {
    public:
        VersionScope(Interpreter& vm, int version);
        ~VersionScope();
        VersionScope(const VersionScope&) = delete;
        VersionScope& operator=(const VersionScope&) = delete;

    private:
        Interpreter& m_vm;
        int m_before;
    };
    void useVersion(int version);

    void runTopLevel(const std::function<void()>& body);
    // Whether a top-level script may run in this update; starts its time limit.
    bool startUpdate();
    void collectGarbage();
    bool isDate(const Object* object) const;
    Value callScript(Object* function, const Value& thisValue, std::vector<Value>& args);
    bool lookupProperty(Object* object, const QString& name, Value& out);

    RunningMovie& m_movie;
    int m_version;  // of the code running now
    Heap m_heap;
    Object* m_global = nullptr;
    Prototypes m_protos;
    std::function<void(const QString&)> m_trace;
    std::chrono::milliseconds m_timeLimit{15000};
    std::chrono::steady_clock::time_point m_deadline;
    bool m_updateStarted = false;  // since the movie last settled
    bool m_updateStopped = false;  // over time: the update's other scripts are skipped
    // Counts a call (or a frame's actions run by a script) while it runs;
    // nesting deeper than kMaxCallDepth stops the script.
    class NestedCall {
    public:
        explicit NestedCall(Interpreter& vm);
        ~NestedCall() { --m_depth; }
        NestedCall(const NestedCall&) = delete;
        NestedCall& operator=(const NestedCall&) = delete;

    private:
        int& m_depth;
    };
    int m_callDepth = 0;
    std::vector<Activation*> m_activations;  // running, for the collector's roots
    std::unique_ptr<Timers> m_timers;
    std::unique_ptr<PendingLoads> m_loads;
    std::unique_ptr<SharedObjects> m_sharedObjects;
    MovieEnvironment m_environment;
};

// Installs the global functions and the core classes on a fresh interpreter.
void installGlobals(Interpreter& vm);
void installMovieClip(Interpreter& vm);
void installTextFormat(Interpreter& vm);
void installTextField(Interpreter& vm);
void installTimers(Interpreter& vm);
void installDate(Interpreter& vm);
void installDrawing(Interpreter& vm);
void installColor(Interpreter& vm);
void installStage(Interpreter& vm);
// The player's view is `viewPixels` big now: with Stage.scaleMode "noScale" the
// stage takes that size, and a change of it reaches the Stage's onResize listeners.
void resizeStage(Interpreter& vm, QSize viewPixels);
bool stageIsUnscaled(Interpreter& vm);
void installXml(Interpreter& vm);
void installSound(Interpreter& vm);
// Sound objects whose sound played to its end hear onSoundComplete.
void announceSoundsComplete(Interpreter& vm);
// LoadVars, loadVariables and XML.load: files beside the movie.
void installLoading(Interpreter& vm);
void installSharedObject(Interpreter& vm);
// ExternalInterface, LocalConnection and Accessibility, which reach nothing here.
void installInertObjects(Interpreter& vm);
// getURL and fscommand (the GetURL actions): `flags` are those of GetURL2 (0 for GetURL).
void requestUrl(Interpreter& vm, const QString& url, const QString& target, uint8_t flags, DisplayObject* base);
// Loads the variables of `url` into `clip` at the next frame (loadVariables).
void loadVariablesInto(Interpreter& vm, DisplayObject& clip, const QString& url);
// flash.geom, flash.display.BitmapData, flash.filters and the clip effects they reach.
void installFlashPackages(Interpreter& vm);
// Fields bound to variables show the variables' values; called when scripts settle.
void showTextVariables(Interpreter& vm);
// A field a person typed into stores its text in its variable and tells its listeners.
void storeTypedText(Interpreter& vm, DisplayObject& field);
void announceFocus(Interpreter& vm, DisplayObject* from, DisplayObject* to);

}  // namespace flash::avm1
