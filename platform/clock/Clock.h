// The time service: the wrapping millisecond tick counter, the high-resolution
// counter, and waits. One clock serves the process; tests install a FakeClock.
//   auto clock = CurrentClock();
//   const std::uint32_t start = clock->TickCount();
//   clock->SleepMs(20);
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::clock {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds from an arbitrary start, wrapping at 2^32: compare by difference.
    virtual std::uint32_t TickCount() = 0;
    virtual std::int64_t PerformanceCounter() = 0;
    virtual std::int64_t PerformanceFrequency() = 0;  // counts per second

    // Blocks the calling thread for at least `ms` milliseconds without spinning.
    virtual void SleepMs(std::uint32_t ms) = 0;

    // Waits until `ready()` holds or `ms` milliseconds pass; returns ready(). `lock`
    // holds the mutex that guards what ready() reads, and `cv` is notified when it
    // changes. The lock may be released meanwhile, as in a condition wait.
    [[nodiscard]] virtual bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                                         std::uint32_t ms, const std::function<bool()>& ready) = 0;
};

// Installs the clock every later call of CurrentClock returns; nullptr installs the system clock.
void SetClock(std::shared_ptr<Clock> clock);
std::shared_ptr<Clock> CurrentClock();

}  // namespace platform::clock
