#include "engine/ForwardStep.h"

#include "app/PlayerSettings.h"

#include <cstdint>

namespace forward_step {
namespace {

// The percentage step, from the integer product first, as the settings page promises.
double PercentStep(int total, const PlayerSettings& settings)
{
    return static_cast<double>(total * settings.forwardPercentValue) * 0.01;
}

}  // namespace

long FastForwardTarget(long current, int total, const PlayerSettings& settings)
{
    long target = settings.forwardType == 0
        ? current + settings.forwardTimeValue
        : static_cast<long>(PercentStep(total, settings) + static_cast<double>(current));
    // Compared unsigned: a target that went negative also lands on the last position.
    if (static_cast<uint32_t>(target) >= static_cast<uint32_t>(total))
        target = total;
    return target;
}

long RewindTarget(long current, int total, const PlayerSettings& settings)
{
    long target = settings.forwardType == 0
        ? current - settings.forwardTimeValue
        : static_cast<long>(static_cast<double>(current) - PercentStep(total, settings));
    return target < 0 ? 0 : target;
}

int SeekPageSize(int length, const PlayerSettings& settings)
{
    if (settings.forwardType == 0)
        return settings.forwardTimeValue;
    return static_cast<int>(PercentStep(length, settings));
}

}  // namespace forward_step
