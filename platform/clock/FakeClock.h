// A clock for tests: time moves only when code waits on it or the test advances
// it, every wait that passes time is recorded, and nothing really sleeps.
//   auto clock = std::make_shared<FakeClock>();  ScopedClock scope(clock);
//   ...  EXPECT_EQ(clock->Waits(), (std::vector<ClockWait>{{20}, {20}}));
#pragma once

#include <chrono>
#include <iosfwd>
#include <vector>

#include "platform/clock/Clock.h"

namespace platform::clock {

enum class WaitKind : std::uint8_t { Sleep, Event };

struct ClockWait {
    std::uint32_t ms;
    WaitKind kind = WaitKind::Sleep;  // Event: a timed wait on a ManualEvent
    bool operator==(const ClockWait&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ClockWait& wait);

class FakeClock final : public Clock {
public:
    // Called on every recorded wait, after time has moved, without the clock's lock and
    // without the event's lock; lets a test place waits among other records.
    using WaitHook = std::function<void(const ClockWait&)>;

    explicit FakeClock(std::uint32_t startTick = 0);

    void Advance(std::chrono::nanoseconds by);
    std::vector<ClockWait> Waits() const;
    void ClearWaits();
    void SetWaitHook(WaitHook hook);

    std::uint32_t TickCount() override;
    std::int64_t PerformanceCounter() override;    // nanoseconds
    std::int64_t PerformanceFrequency() override;  // 1e9
    // Advances time by `ms` at once.
    void SleepMs(std::uint32_t ms) override;
    // Returns at once: true, unrecorded, when ready() holds; else records the wait,
    // advances time by `ms` and checks ready() again.
    [[nodiscard]] bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                                 const std::function<bool()>& ready) override;

private:
    void Pass(ClockWait wait);

    mutable std::mutex mutex_;
    std::int64_t now_ns_;                      // guarded by mutex_
    std::vector<ClockWait> waits_;             // guarded by mutex_
    std::shared_ptr<const WaitHook> hook_;     // guarded by mutex_
};

}  // namespace platform::clock
