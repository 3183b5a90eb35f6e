#pragma once

#include <functional>
#include <vector>

namespace flash::avm1 {

class Interpreter;
class Object;

// Loads the movie's scripts asked for (LoadVars, loadVariables, XML.load).
// The file is read when asked, but the answer comes on the movie's clock, at
// the next frame, as the Flash Player answered a load after the script that
// asked for it; a run of the movie is the same every time.
class PendingLoads {
public:
    using Completion = std::function<void(Interpreter&)>;
    static constexpr size_t kMaxPending = 1000;

    // `done` runs at the next frame; `keepAlive` are the objects it speaks to.
    // False when too many loads wait already.
    bool add(std::vector<Object*> keepAlive, Completion done);
    // Completes the loads asked for before now, in the order they were asked
    // for, each through `run`; their objects stay alive until all are done.
    void completeDue(const std::function<void(const Completion&)>& run);
    void addRoots(std::vector<Object*>& roots) const;

private:
    struct Load {
        std::vector<Object*> keepAlive;
        Completion done;
    };
    std::vector<Load> m_loads;
    std::vector<Load> m_completing;
};

}  // namespace flash::avm1
