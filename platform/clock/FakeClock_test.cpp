#include "platform/clock/FakeClock.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock/ManualEvent.h"
#include "platform/clock/ScopedClock.h"

namespace platform::clock {
namespace {

using namespace std::chrono_literals;

class FakeClockTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(0xFFFFFFF0u);  // 16 ms before the wrap
    ScopedClock scope_{clock_};
};

TEST_F(FakeClockTest, WaitsMoveTimeAtOnceAndAreRecorded) {
    const auto realStart = std::chrono::steady_clock::now();
    auto clock = CurrentClock();
    const std::uint32_t tick0 = clock->TickCount();
    const std::int64_t count0 = clock->PerformanceCounter();

    clock->SleepMs(10'000);
    clock->SleepMs(20);
    clock_->Advance(12'700us);  // not a wait: moves time, records nothing

    EXPECT_LT(std::chrono::steady_clock::now() - realStart, 1s);
    EXPECT_EQ(static_cast<std::uint32_t>(clock->TickCount() - tick0), 10'032u);  // across the wrap
    EXPECT_LT(clock->TickCount(), tick0);
    EXPECT_DOUBLE_EQ(double(clock->PerformanceCounter() - count0) * 1000 / clock->PerformanceFrequency(), 10'032.7);
    EXPECT_EQ(clock_->Waits(), (std::vector<ClockWait>{{10'000}, {20}}));

    clock_->ClearWaits();
    EXPECT_TRUE(clock_->Waits().empty());
}

// The hook puts waits in line with what the code under test does around them,
// e.g. a strobe write, 20 ms, the clearing write.
TEST_F(FakeClockTest, HookSeesEachWaitWhereItHappens) {
    std::vector<std::string> trace;
    clock_->SetWaitHook([&](const ClockWait& w) { trace.push_back("wait " + std::to_string(w.ms)); });
    trace.push_back("strobe 2");
    CurrentClock()->SleepMs(20);
    trace.push_back("strobe 0");
    EXPECT_EQ(trace, (std::vector<std::string>{"strobe 2", "wait 20", "strobe 0"}));
}

TEST_F(FakeClockTest, TimedEventWaitsReturnAtOnceAndMoveTimeOnlyWhenTheyTimeOut) {
    ManualEvent stop;
    const std::uint32_t tick0 = clock_->TickCount();

    EXPECT_EQ(stop.WaitFor(40), WaitResult::TimedOut);
    EXPECT_EQ(static_cast<std::uint32_t>(clock_->TickCount() - tick0), 40u);

    stop.Set();
    EXPECT_EQ(stop.WaitFor(40), WaitResult::Set);
    EXPECT_EQ(static_cast<std::uint32_t>(clock_->TickCount() - tick0), 40u);

    stop.Reset();
    EXPECT_EQ(stop.WaitFor(10'000), WaitResult::TimedOut);

    // A Set that lands while the wait is under way (here from the hook) is seen.
    clock_->SetWaitHook([&](const ClockWait&) { stop.Set(); });
    stop.Reset();
    EXPECT_EQ(stop.WaitFor(27), WaitResult::Set);

    // The wait on the set event passed no time and is not among them.
    EXPECT_EQ(clock_->Waits(), (std::vector<ClockWait>{{40, WaitKind::Event},
                                                       {10'000, WaitKind::Event},
                                                       {27, WaitKind::Event}}));
}

}  // namespace
}  // namespace platform::clock
