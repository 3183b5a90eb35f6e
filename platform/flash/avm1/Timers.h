#pragma once

#include "platform/flash/avm1/Value.h"

#include <QString>

#include <map>
#include <vector>

namespace flash::avm1 {

class Interpreter;
class Object;

// setInterval and setTimeout on the movie's clock: a timer is due a whole
// interval after it was set or last ran, and runs when the clock reaches
// that time, so a run of the movie is the same every time. Timers due in
// the same tick run in the order of their due times, then of their ids.
class Timers {
public:
    // How often one timer may run in a tick to catch up with a short interval.
    static constexpr int kMaxRunsPerTick = 10;
    static constexpr size_t kMaxTimers = 10000;

    // A timer calling `function`, or the method `method` of `object`; its id, or 0 when refused.
    int add(Object* target, const QString& method, std::vector<Value> args, double intervalMs, bool repeat, double nowMs);
    bool clear(int id);
    void runDue(Interpreter& vm, double nowMs);
    void addRoots(std::vector<Object*>& roots) const;

private:
    struct Timer {
        Object* target = nullptr;
        QString method;        // empty: `target` is the function
        std::vector<Value> args;
        double interval = 0;
        double due = 0;
        bool repeat = true;
        int runsThisTick = 0;
    };
    void run(Interpreter& vm, int id, Timer& timer);

    std::map<int, Timer> m_timers;
    int m_nextId = 1;
};

}  // namespace flash::avm1
