#include "platform/dvd/NavigatorWatchdog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <memory>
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

// A call run apart that comes back gives its caller the navigator's answer.
TEST(NavigatorWatchdog, ACallRunApartAnswersWhenItComesBack)
{
    std::atomic<int> hangs{0};
    NavigatorWatchdog watchdog(1s, [&] { ++hangs; });
    for (const bool answer : {true, false}) {
        const pid_t caller = gettid();
        pid_t ranOn = caller;
        const auto call = [&] {
            ranOn = gettid();
            return answer;
        };
        EXPECT_EQ(watchdog.runApart(call), answer);
        EXPECT_NE(ranOn, caller);
    }
    EXPECT_FALSE(watchdog.hung());
    EXPECT_FALSE(watchdog.abandoned());
    EXPECT_EQ(hangs, 0);
}

// A call run apart that hangs: its caller is back soon after the limit, told
// once, and the thread left in the call runs at the lowest priority; the
// watchdog goes away without waiting for it.
TEST(NavigatorWatchdog, ACallRunApartThatHangsIsGivenUpInTime)
{
    struct Stuck {
        std::atomic<bool> released{false};
        std::atomic<pid_t> thread{0};
    };
    const auto stuck = std::make_shared<Stuck>();
    std::atomic<int> hangs{0};
    auto watchdog = std::make_unique<NavigatorWatchdog>(200ms, [&] { ++hangs; });
    const auto started = std::chrono::steady_clock::now();
    const std::optional<bool> answer = watchdog->runApart([stuck] {
        stuck->thread = gettid();
        while (!stuck->released)
            std::this_thread::sleep_for(10ms);
        return true;
    });
    EXPECT_FALSE(answer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_EQ(hangs, 1);
    EXPECT_TRUE(watchdog->hung());
    EXPECT_TRUE(watchdog->abandoned());
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(stuck->thread.load())), 19);
    const auto leaving = std::chrono::steady_clock::now();
    watchdog.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - leaving, 1s);
    EXPECT_EQ(hangs, 1);
    stuck->released = true;  // the call comes back to nobody
}

}  // namespace
