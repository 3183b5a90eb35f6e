// Stage and System: the player as movies ask about it.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/Listeners.h"
#include "platform/flash/player/RunningMovie.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// The view's size in pixels, kept on the Stage object by resizeStage. Both are absent until the
// view first reports a size.
const QString kViewWidth = QStringLiteral("__viewWidth");
const QString kViewHeight = QStringLiteral("__viewHeight");

// Looked up by name on each call, since a script can assign something else to the global; null if
// it is then no object.
Object* stageObject(Interpreter& vm)
{
    const Property* stage = vm.global()->find(QStringLiteral("Stage"));
    return stage && stage->value.isObject() ? stage->value.object : nullptr;
}

// Leaving out `set` gives a property with no setter, as for Stage.width and Stage.height.
void getter(Interpreter& vm, Object* on, const char* name, NativeFunction get, NativeFunction set = {})
{
    Object* getterFunction = vm.newFunction(std::move(get));
    Object* setterFunction = set ? vm.newFunction(std::move(set)) : nullptr;
    Property& p = on->set(QString::fromLatin1(name), Value(), DONT_ENUM | DONT_DELETE);
    p.getter = getterFunction;
    p.setter = setterFunction;
}

// Without a GUI application or a primary screen, 1920 by 1080 is reported, so the capabilities can
// be installed with no display.
QSize screenSize()
{
    if (qGuiApp)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->size();
    return {1920, 1080};
}

void installCapabilities(Interpreter& vm, Object* system)
{
    Object* capabilities = vm.newObject();
    system->set(QStringLiteral("capabilities"), Value(capabilities), DONT_ENUM);
    // Screen size and language are read once, here; a later change of either does not show. Only
    // the part of the locale name before the underscore is kept, so "pt_BR" gives "pt".
    const QSize screen = screenSize();
    const std::pair<const char*, Value> values[] = {
        {"os", Value(QStringLiteral("Linux"))},
        {"version", Value(QStringLiteral("LNX 8,0,0,0"))},
        {"manufacturer", Value(QStringLiteral("Macromedia Linux"))},
        {"playerType", Value(QStringLiteral("StandAlone"))},
        {"language", Value(QLocale().name().section(QLatin1Char('_'), 0, 0))},
        {"screenResolutionX", Value(screen.width())},
        {"screenResolutionY", Value(screen.height())},
        {"screenDPI", Value(72)},
        {"screenColor", Value(QStringLiteral("color"))},
        {"pixelAspectRatio", Value(1)},
        {"hasAudio", Value(true)},
        {"hasMP3", Value(true)},
        {"hasAudioEncoder", Value(false)},
        {"hasVideoEncoder", Value(false)},
        {"hasEmbeddedVideo", Value(true)},
        {"hasPrinting", Value(false)},
        {"hasStreamingAudio", Value(true)},
        {"hasStreamingVideo", Value(false)},
        {"hasAccessibility", Value(false)},
        {"isDebugger", Value(false)},
        {"localFileReadDisable", Value(false)},
        {"avHardwareDisable", Value(true)},
    };
    // READ_ONLY keeps scripts from overwriting what the player reports.
    for (const auto& [name, value] : values)
        capabilities->set(QString::fromLatin1(name), value, READ_ONLY);
}

}  // namespace

// Reads the string that the scaleMode setter in installStage keeps. The comparison ignores case,
// so "noscale" counts as well.
bool stageIsUnscaled(Interpreter& vm)
{
    Object* stage = stageObject(vm);
    const Property* mode = stage ? stage->find(QStringLiteral("__scaleMode")) : nullptr;
    return mode && mode->value.isString() && mode->value.string.compare(QLatin1String("noScale"), Qt::CaseInsensitive) == 0;
}

void resizeStage(Interpreter& vm, QSize viewPixels)
{
    Object* stage = stageObject(vm);
    // QSize counts as empty when either side is zero or less; such a view is ignored and the last
    // real size stays.
    if (!stage || viewPixels.isEmpty())
        return;
    const Property* width = stage->find(kViewWidth);
    const Property* height = stage->find(kViewHeight);
    const bool known = width && height;  // the first size the view reports is no change
    // `!known` comes first so that the pointers are followed only when both are set. If the first
    // report is 550 by 400 and the next 800 by 600, only the second can lead to onResize.
    const bool changed = !known || width->value.number != viewPixels.width() || height->value.number != viewPixels.height();
    // Stored before the broadcast, so an onResize handler reading Stage.width gets the new size.
    // It is stored in every scale mode, so a movie that later switches to "noScale" finds the size
    // already there.
    stage->set(kViewWidth, Value(viewPixels.width()), DONT_ENUM);
    stage->set(kViewHeight, Value(viewPixels.height()), DONT_ENUM);
    if (known && changed && stageIsUnscaled(vm))
        vm.broadcast(QStringLiteral("Stage"), QStringLiteral("onResize"));
}

void installStage(Interpreter& vm)
{
    Object* stage = vm.newObject();
    vm.global()->set(QStringLiteral("Stage"), Value(stage), DONT_ENUM);
    // In twips, 20 to the pixel: a frame 11000 wide reads as 550. The getters below capture it by
    // value because they outlive this function.
    const QRect frame = vm.movie().movie().header.stageTwips;
    // The movie's own size, or with "noScale" the view's.
    getter(vm, stage, "width", [frame](Interpreter& vm, const Value& self, Args&) {
        // Until the view has reported a size this is undefined, and the movie's own width is
        // returned even with "noScale".
        const Value view = vm.getMember(self, kViewWidth);
        return stageIsUnscaled(vm) && view.isNumber() ? view : Value(std::round(frame.width() / 20.0));
    });
    getter(vm, stage, "height", [frame](Interpreter& vm, const Value& self, Args&) {
        const Value view = vm.getMember(self, kViewHeight);
        return stageIsUnscaled(vm) && view.isNumber() ? view : Value(std::round(frame.height() / 20.0));
    });
    // Settings the player keeps for the movie to read back; the picture's own scaling is the host's.
    for (const auto& [name, initial] : {std::pair{"scaleMode", "showAll"}, std::pair{"align", ""}}) {
        // Gives "__scaleMode" and "__align". The first must stay in step with the name
        // stageIsUnscaled looks up.
        const QString key = QStringLiteral("__") + QString::fromLatin1(name);
        stage->set(key, Value(QString::fromLatin1(initial)), DONT_ENUM);
        getter(
            vm, stage, name, [key](Interpreter& vm, const Value& self, Args&) { return vm.getMember(self, key); },
            [key](Interpreter& vm, const Value& self, Args& args) {
                // The value is kept as text without checking it against known modes, so a script
                // reads back exactly the string it set. For scaleMode, whatever is not "noScale"
                // counts as scaled.
                if (self.isObject() && !args.empty())
                    self.object->set(key, Value(vm.toString(args[0])), DONT_ENUM);
                return Value();
            });
    }
    stage->set(QStringLiteral("showMenu"), Value(true));
    // Lets scripts register for the onResize that resizeStage broadcasts.
    addListenerMethods(vm, stage);

    Object* system = vm.newObject();
    vm.global()->set(QStringLiteral("System"), Value(system), DONT_ENUM);
    installCapabilities(vm, system);
    Object* security = vm.newObject();
    system->set(QStringLiteral("security"), Value(security), DONT_ENUM);
    // These can be called with whatever arguments, do nothing and return undefined, so a movie
    // that calls them carries on.
    for (const char* name : {"allowDomain", "allowInsecureDomain", "loadPolicyFile"})
        security->set(QString::fromLatin1(name), Value(vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); })),
                      DONT_ENUM);
    system->set(QStringLiteral("useCodepage"), Value(false));
    system->set(QStringLiteral("showSettings"), Value(vm.newFunction([](Interpreter&, const Value&, Args&) { return Value(); })),
                DONT_ENUM);
}

}  // namespace flash::avm1
