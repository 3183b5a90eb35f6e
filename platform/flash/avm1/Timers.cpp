// setInterval, clearInterval, setTimeout and getTimer.

#include "platform/flash/avm1/Timers.h"

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Zero and negative intervals are raised to this in Timers::add. Without it a repeating timer's
// due time would not move forward when it runs.
constexpr double kShortestInterval = 1.0;  // ms

// (function, ms, args...) or (object, "method", ms, args...).
Value setTimer(Interpreter& vm, Args& args, bool repeat)
{
    if (args.empty() || !args[0].isObject())
        return Value();
    Object* target = args[0].object;
    QString method;
    size_t next = 1;
    // An object that is not a function takes the second argument as its method name, which moves
    // the interval along by one. For (obj, "tick", 100, 5), next is 2, the interval is 100 and the
    // callback gets 5.
    if (!target->isFunction()) {
        if (args.size() < 2)
            return Value();
        method = vm.toString(args[1]);
        next = 2;
    }
    const double interval = next < args.size() ? vm.toNumber(args[next]) : 0.0;
    // The size test keeps the start iterator from going past the end: with (f, 100) there is
    // nothing after the interval and rest is empty.
    Args rest(args.size() > next + 1 ? args.begin() + static_cast<std::ptrdiff_t>(next + 1) : args.end(), args.end());
    const int id = vm.timers().add(target, method, std::move(rest), std::isfinite(interval) ? interval : 0.0, repeat,
                                   vm.movie().clockMs());
    // Id 0 means the timer was refused; the script then gets undefined.
    return id ? Value(id) : Value();
}

}  // namespace

int Timers::add(Object* target, const QString& method, std::vector<Value> args, double intervalMs, bool repeat,
                double nowMs)
{
    if (m_timers.size() >= kMaxTimers)
        return 0;
    Timer timer;
    timer.target = target;
    timer.method = method;
    timer.args = std::move(args);
    // The first run is a full interval away: an interval of 40 set at 1000 is due at 1040.
    timer.interval = std::max(intervalMs, kShortestInterval);
    timer.due = nowMs + timer.interval;
    timer.repeat = repeat;
    // Ids count up and are not taken from cleared timers, so an old id cannot clear a newer timer.
    // Starting at 1 leaves 0 free to mean refused.
    const int id = m_nextId++;
    m_timers.emplace(id, std::move(timer));
    return id;
}

bool Timers::clear(int id)
{
    return m_timers.erase(id) > 0;
}

void Timers::runDue(Interpreter& vm, double nowMs)
{
    for (auto& [id, timer] : m_timers)
        timer.runsThisTick = 0;
    // The map is searched afresh for each run, because a callback may add or clear timers and no
    // iterator can be kept across it. The strict comparison leaves ties to the lower id, as the
    // map is ordered by id.
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= nowMs && it->second.runsThisTick < kMaxRunsPerTick
                && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        const int id = next->first;
        // The callback works on a copy, since it may clear its own timer and so destroy the map
        // entry.
        Timer timer = next->second;
        ++next->second.runsThisTick;
        // Rescheduling comes before the call and counts from the old due time, so late ticks do
        // not shift the rhythm. With interval 10, due 100 and a clock at 135, it runs for 100,
        // 110, 120 and 130 and is next due at 140.
        if (timer.repeat)
            next->second.due += timer.interval;
        else
            m_timers.erase(next);
        run(vm, id, timer);
    }
    // A timer that could not catch up starts its count again from now.
    for (auto& [id, timer] : m_timers)
        if (timer.due <= nowMs)
            timer.due = nowMs + timer.interval;
}

void Timers::run(Interpreter& vm, int, Timer& timer)
{
    // Pending actions are run on both sides of the callback, so what was queued earlier goes first
    // and what the callback queues does not wait for the next timer.
    vm.movie().runPendingActions();
    if (timer.method.isEmpty()) {
        vm.callTopLevel(Value(timer.target), Value(), timer.args);
    } else {
        // The method is looked up by name at each run, so a script that replaces it changes what
        // is called. If it is not a function the run is skipped, but a repeating timer stays
        // scheduled.
        const Value method = vm.getMember(Value(timer.target), timer.method);
        if (method.isObject() && method.object->isFunction())
            vm.callTopLevel(method, Value(timer.target), timer.args);
    }
    vm.movie().runPendingActions();
}

// Timers hold raw pointers to heap objects, so targets and object arguments are handed over as
// roots; the other kinds of argument refer to no heap object.
void Timers::addRoots(std::vector<Object*>& roots) const
{
    for (const auto& [id, timer] : m_timers) {
        roots.push_back(timer.target);
        for (const Value& arg : timer.args)
            if (arg.isObject())
                roots.push_back(arg.object);
    }
}

void installTimers(Interpreter& vm)
{
    Object* g = vm.global();
    auto global = [&](const char* name, NativeFunction f) {
        g->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    global("setInterval", [](Interpreter& vm, const Value&, Args& args) { return setTimer(vm, args, true); });
    global("setTimeout", [](Interpreter& vm, const Value&, Args& args) { return setTimer(vm, args, false); });
    // Both clear functions share this code because intervals and timeouts share one map and one
    // run of ids. Either can clear either kind, and an unknown id does nothing.
    auto clear = [](Interpreter& vm, const Value&, Args& args) {
        if (!args.empty())
            vm.timers().clear(vm.toInt32(args[0]));
        return Value();
    };
    global("clearInterval", clear);
    global("clearTimeout", clear);
    global("getTimer", [](Interpreter& vm, const Value&, Args&) { return Value(std::floor(vm.movie().clockMs())); });
}

}  // namespace flash::avm1
