/*
 * Queues completions in one list and swaps it into a second before running them, so a load asked
 * for by a completion waits for the next call.
 */
#include "platform/flash/avm1/PendingLoads.h"

namespace flash::avm1 {

bool PendingLoads::add(std::vector<Object*> keepAlive, Completion done)
{
    if (m_loads.size() >= kMaxPending)
        return false;
    m_loads.push_back({std::move(keepAlive), std::move(done)});
    return true;
}

void PendingLoads::completeDue(const std::function<void(const Completion&)>& run)
{
    if (!m_completing.empty())
        return;  // a load's handler ran the clock on; the outer call finishes
    m_completing.swap(m_loads);
    for (const Load& load : m_completing)
        run(load.done);
    m_completing.clear();
}

void PendingLoads::addRoots(std::vector<Object*>& roots) const
{
    // Loads being completed are still rooted, since their completions may yet run.
    for (const auto* list : {&m_loads, &m_completing})
        for (const Load& load : *list)
            roots.insert(roots.end(), load.keepAlive.begin(), load.keepAlive.end());
}

}  // namespace flash::avm1
