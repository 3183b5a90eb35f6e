/*
 * Plays a SWF held in memory and gathers the lines its scripts trace into a list for tests to
 * compare.
 */
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/swf/SwfParser.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"

TracedMovie::TracedMovie(const QByteArray& swf)
    : m_scripted(std::make_unique<flash::ScriptedMovie>(flash::ParseSwf(swf), QStringLiteral("test movie")))
{
    // The sink keeps this object's address, so the object must stay in place while scripts can
    // still trace.
    if (auto* interpreter = m_scripted->interpreter())
        interpreter->setTraceSink([this](const QString& line) { lines << line; });
}

void TracedMovie::run(int ticks)
{
    running().start();
    for (int i = 0; i < ticks; ++i)
        running().tick();
}

void TracedMovie::tick()
{
    running().tick();
}

QStringList traceOf(const QString& source, int swfVersion)
{
    SwfWriter swf(100, 100, 12.0, static_cast<uint8_t>(swfVersion));
    swf.tag(12, assembleActions(source));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    // Zero ticks: start() alone runs the first frame's actions.
    movie.run(0);
    return movie.lines;
}
