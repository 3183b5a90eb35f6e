#pragma once

#include "platform/flash/ScriptedMovie.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// A movie run at full speed with its trace() lines collected, as
// `swfrender --run N --trace` runs it.
class TracedMovie {
public:
    explicit TracedMovie(const QByteArray& swf);

    // Shows the first frame, then `ticks` more frames' time.
    void run(int ticks);
    void tick();
    flash::RunningMovie& running() { return m_scripted->running(); }
    flash::avm1::Interpreter& interpreter() { return *m_scripted->interpreter(); }
    QStringList lines;

private:
    std::unique_ptr<flash::ScriptedMovie> m_scripted;
};

// The lines `source` (assembled actions on the first frame of a one-frame
// movie of `swfVersion`) traces.
QStringList traceOf(const QString& source, int swfVersion = 7);
