#include "engine/ForwardStep.h"

#include "core/PlayerSettings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace forward_step {
namespace {

// The percentage step, from the integer product first, as the settings page
// promises; the product is formed wide, as a hand-edited setting may be any number.
double PercentStep(int total, const PlayerSettings& settings)
{
    return static_cast<double>(int64_t{total} * settings.forwardPercentValue) * 0.01;
}

}  // namespace

long FastForwardTarget(long current, int total, const PlayerSettings& settings)
{
    long target = settings.forwardType == 0
        ? current + settings.forwardTimeValue
        : static_cast<long>(PercentStep(total, settings) + static_cast<double>(current));
    // A target that went negative also lands on the last position.
    if (target < 0 || target >= total)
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
    const double step = PercentStep(length, settings);
    return static_cast<int>(std::clamp(step, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace forward_step
