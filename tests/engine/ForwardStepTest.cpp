#include "engine/ForwardStep.h"

#include "core/PlayerSettings.h"

#include <gtest/gtest.h>

#include <climits>

using namespace forward_step;

struct StepCase {
    int type;
    int frames;
    int percent;
    long current;
    int total;
    long forward;
    long rewind;
};

class ForwardStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ForwardStepTest, Targets)
{
    const StepCase& c = GetParam();
    PlayerSettings settings;
    settings.forwardType = c.type;
    settings.forwardTimeValue = c.frames;
    settings.forwardPercentValue = c.percent;
    EXPECT_EQ(FastForwardTarget(c.current, c.total, settings), c.forward);
    EXPECT_EQ(RewindTarget(c.current, c.total, settings), c.rewind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForwardStepTest,
    ::testing::Values(
        // Frames: ten by default; fast forward stops at the frame count itself.
        StepCase{0, 10, 10, 50, 100, 60, 40},
        StepCase{0, 10, 10, 95, 100, 100, 85},
        StepCase{0, 10, 10, 4, 100, 14, 0},
        StepCase{0, 10, 10, 90, 100, 100, 80},
        StepCase{0, 10, 10, 89, 100, 99, 79},
        // Per cent of the length, truncated toward zero.
        StepCase{1, 10, 10, 30, 250, 55, 5},
        StepCase{1, 10, 10, 20, 250, 45, 0},
        StepCase{1, 10, 10, 240, 250, 250, 215},
        StepCase{1, 10, 33, 10, 7, 7, 7},   // 2.31 frames: 12 -> clamped to 7; 10 - 2.31 = 7.69 -> 7
        StepCase{1, 10, 5, 0, 30, 1, 0},    // 1.5 frames -> 1
        // A negative step counts as past the end.
        StepCase{0, -20, 10, 5, 100, 100, 25},
        // A percentage far beyond 100 jumps to either end, however large the step.
        StepCase{1, 10, INT_MAX, 500, 100000, 100000, 0},
        StepCase{1, 10, 4294968, 0, 100000, 100000, 0}));

TEST(ForwardStep, SeekPageSize)
{
    PlayerSettings settings;
    settings.forwardType = 1;
    settings.forwardPercentValue = 10;
    EXPECT_EQ(SeekPageSize(1000, settings), 100);
    EXPECT_EQ(SeekPageSize(255, settings), 25);
    settings.forwardType = 0;
    settings.forwardTimeValue = 7;
    EXPECT_EQ(SeekPageSize(1000, settings), 7);
    EXPECT_EQ(SeekPageSize(3, settings), 7);
}

TEST(ForwardStep, SeekPageSizeOfAHugePercentageStaysInRange)
{
    PlayerSettings settings;
    settings.forwardType = 1;
    settings.forwardPercentValue = INT_MAX;
    EXPECT_EQ(SeekPageSize(100000, settings), INT_MAX);
    settings.forwardPercentValue = INT_MIN;
    EXPECT_EQ(SeekPageSize(100000, settings), INT_MIN);
}
