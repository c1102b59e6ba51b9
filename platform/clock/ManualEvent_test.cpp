/*
 * Exercises ManualEvent on the real clock: a thread blocked in a long timed wait wakes soon after
 * Set, an unset event times out only after the given time, and a set event stays set across waits
 * until Reset.
 */
#include "platform/clock/ManualEvent.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock/ScopedClock.h"

namespace platform::clock {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// These run on the real clock.
class ManualEventTest : public ::testing::Test {
protected:
    // A nullptr installs the system clock for each test, whatever clock was current, and the scope
    // puts the earlier one back afterwards.
    ScopedClock scope_{nullptr};
};

TEST_F(ManualEventTest, SetWakesAWaitingThreadPromptly) {
    ManualEvent stop;
    std::atomic<bool> waiting{false};
    WaitResult result = WaitResult::TimedOut;
    Steady::time_point woke;
    std::thread worker([&] {
        waiting = true;
        result = stop.WaitFor(10'000);
        woke = Steady::now();
    });
    while (!waiting) std::this_thread::yield();
    // The flag only shows the worker reached the call; the pause lets it block, so Set tests the
    // wake-up rather than the first check.
    std::this_thread::sleep_for(50ms);  // let it block in the wait
    const auto setAt = Steady::now();
    stop.Set();
    worker.join();

    EXPECT_EQ(result, WaitResult::Set);
    // Set already shows no timeout; this bound, far under the 10 s wait, shows the wake-up came
    // promptly.
    EXPECT_LT(woke - setAt, 500ms);
}

TEST_F(ManualEventTest, TimesOutAfterTheTimeAndStaysSetUntilReset) {
    ManualEvent event;
    const auto start = Steady::now();
    EXPECT_EQ(event.WaitFor(30), WaitResult::TimedOut);
    EXPECT_GE(Steady::now() - start, 30ms);

    ManualEvent initiallySet(EventState::Set);
    EXPECT_TRUE(initiallySet.IsSet());
    EXPECT_EQ(initiallySet.WaitFor(10'000), WaitResult::Set);
    EXPECT_EQ(initiallySet.WaitFor(10'000), WaitResult::Set);  // manual reset: not consumed
    initiallySet.Reset();
    EXPECT_FALSE(initiallySet.IsSet());
    // A zero wait on a reset event reports TimedOut at once.
    EXPECT_EQ(initiallySet.WaitFor(0), WaitResult::TimedOut);
}

}  // namespace
}  // namespace platform::clock
