#include "platform/dvd/NavigatorWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace dvd;
using namespace std::chrono_literals;

namespace {

TEST(NavigatorWatchdog, ACallBackInTimeIsNoHang)
{
    std::atomic<int> hangs{0};
    NavigatorWatchdog watchdog(1s, [&] { ++hangs; });
    for (int i = 0; i < 3; ++i) {
        NavigatorWatchdog::Call call = watchdog.begin();
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(call.end());
    }
    std::this_thread::sleep_for(1200ms);  // idle time between calls counts for nothing
    EXPECT_FALSE(watchdog.hung());
    EXPECT_FALSE(watchdog.abandon());
    EXPECT_EQ(hangs, 0);
}

// A call past the limit is told once, stays hung, and can be given up; the
// call, should it come back after all, learns that it was.
TEST(NavigatorWatchdog, ACallPastTheLimitHangsOnceAndCanBeGivenUp)
{
    std::atomic<int> hangs{0};
    NavigatorWatchdog watchdog(100ms, [&] { ++hangs; });
    NavigatorWatchdog::Call call = watchdog.begin();
    EXPECT_FALSE(watchdog.hung());
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(watchdog.hung());
    EXPECT_EQ(hangs, 1);
    EXPECT_TRUE(watchdog.abandon());
    EXPECT_FALSE(call.end());
    EXPECT_TRUE(watchdog.hung());
    EXPECT_EQ(hangs, 1);
}

// Once back, a call cannot be given up, even when it ran long.
TEST(NavigatorWatchdog, ALongCallThatCameBackIsNotGivenUp)
{
    NavigatorWatchdog watchdog(100ms, [] {});
    NavigatorWatchdog::Call call = watchdog.begin();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(call.end());
    EXPECT_TRUE(watchdog.hung());
    EXPECT_FALSE(watchdog.abandon());
}

}  // namespace
