#pragma once

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"

#include <QString>

#include <memory>

namespace flash {

// A movie as the player runs it: the running movie and, for ActionScript 1
// and 2 movies, the interpreter of its scripts. An ActionScript 3 movie plays
// its timeline and pictures without scripts; one line on standard error,
// naming `label`, says so.
class ScriptedMovie {
public:
    ScriptedMovie(std::shared_ptr<const SwfMovie> movie, const QString& label);

    RunningMovie& running() { return *m_running; }
    // Null for a movie whose scripts are not run.
    avm1::Interpreter* interpreter() { return m_interpreter.get(); }

    // Whether the movie's scripts are for the ActionScript 3 machine.
    static bool usesActionScript3(const SwfMovie& movie);

private:
    std::unique_ptr<RunningMovie> m_running;
    std::unique_ptr<avm1::Interpreter> m_interpreter;
};

}  // namespace flash
