/*
 * Implements the clock on std::chrono::steady_clock: ticks are its milliseconds cut to 32 bits,
 * the counter is its raw count, and waits block in the standard library.
 */
#include "platform/clock/SystemClock.h"

#include <chrono>
#include <thread>

namespace platform::clock {

using Steady = std::chrono::steady_clock;

std::uint32_t SystemClock::TickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch());
    // Keeps the low 32 bits, so ticks wrap about every 49.7 days.
    return static_cast<std::uint32_t>(ms.count());
}

std::int64_t SystemClock::PerformanceCounter() {
    return static_cast<std::int64_t>(Steady::now().time_since_epoch().count());
}

// Counts per second from the period ratio, e.g. a 1/1000000000 s period gives 1000000000.
std::int64_t SystemClock::PerformanceFrequency() { return Steady::period::den / Steady::period::num; }

void SystemClock::SleepMs(std::uint32_t ms) {
    // A zero wait only offers the core to other threads.
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool SystemClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                            const std::function<bool()>& ready) {
    return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
}

}  // namespace platform::clock
