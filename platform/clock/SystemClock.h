// The machine's monotonic clock: ticks and counter from steady_clock, waits that
// really block (and leave the core to other threads). The default clock.
#pragma once

#include "platform/clock/Clock.h"

namespace platform::clock {

class SystemClock final : public Clock {
public:
    std::uint32_t TickCount() override;
    std::int64_t PerformanceCounter() override;
    std::int64_t PerformanceFrequency() override;
    void SleepMs(std::uint32_t ms) override;
    [[nodiscard]] bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                                 const std::function<bool()>& ready) override;
};

}  // namespace platform::clock
