/*
 * Checks that a real 20 ms sleep shows on wall time, ticks and the counter, and that the system
 * clock is installed by default and comes back when a ScopedClock over a FakeClock ends.
 */
#include "platform/clock/SystemClock.h"

#include <chrono>

#include <gtest/gtest.h>

#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"

namespace platform::clock {
namespace {

using namespace std::chrono_literals;

TEST(SystemClock, SleepReallyPassesTimeOnTicksAndCounter) {
    SystemClock clock;
    const auto realStart = std::chrono::steady_clock::now();
    const std::uint32_t tick0 = clock.TickCount();
    const std::int64_t count0 = clock.PerformanceCounter();

    clock.SleepMs(20);

    EXPECT_GE(std::chrono::steady_clock::now() - realStart, 20ms);
    // The cast to uint32_t keeps the difference right if the ticks wrap during the test.
    EXPECT_GE(static_cast<std::uint32_t>(clock.TickCount() - tick0), 20u);
    // Counter difference times 1000 over counts per second gives milliseconds.
    EXPECT_GE(double(clock.PerformanceCounter() - count0) * 1000 / clock.PerformanceFrequency(), 20.0);
}

TEST(SystemClock, IsTheDefaultAndComesBackAfterAScopedClock) {
    EXPECT_NE(dynamic_cast<SystemClock*>(CurrentClock().get()), nullptr);
    auto fake = std::make_shared<FakeClock>();
    {
        ScopedClock scope(fake);
        EXPECT_EQ(CurrentClock(), fake);
    }
    EXPECT_NE(dynamic_cast<SystemClock*>(CurrentClock().get()), nullptr);
}

}  // namespace
}  // namespace platform::clock
