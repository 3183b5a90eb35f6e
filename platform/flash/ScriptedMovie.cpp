/*
 * Decides how a loaded movie runs: builds the running movie, scans the movie's tags, and attaches
 * a script interpreter unless those tags mark it as ActionScript 3.
 */
#include "platform/flash/ScriptedMovie.h"

#include <QDebug>

namespace flash {

namespace {

constexpr uint16_t TAG_FILE_ATTRIBUTES = 69;
constexpr uint16_t TAG_DO_ABC_DEFINE = 72;
constexpr uint16_t TAG_DO_ABC = 82;
constexpr uint8_t kActionScript3Flag = 0x08;

}  // namespace

ScriptedMovie::ScriptedMovie(std::shared_ptr<const SwfMovie> movie, const QString& label)
    : m_running(std::make_unique<RunningMovie>(movie))
{
    if (usesActionScript3(*movie)) {
        qWarning().noquote() << QStringLiteral("%1: an ActionScript 3 movie; its pictures play, its scripts do not run").arg(label);
        return;
    }
    // The interpreter takes the running movie by reference, so m_running has to be built first.
    m_interpreter = std::make_unique<avm1::Interpreter>(*m_running);
    m_running->setScriptHost(m_interpreter.get());
}

bool ScriptedMovie::usesActionScript3(const SwfMovie& movie)
{
    for (const SwfFrame& frame : movie.frames) {
        for (const SwfTag& tag : frame.tags) {
            if (tag.code == TAG_DO_ABC || tag.code == TAG_DO_ABC_DEFINE)
                return true;
            // The body must be known to hold a byte before the flag is read; a first byte of 0x09
            // has the bit set.
            if (tag.code == TAG_FILE_ATTRIBUTES && !tag.body.empty() && (tag.body[0] & kActionScript3Flag))
                return true;
        }
    }
    return false;
}

}  // namespace flash
