// A manual-reset event: once set it stays set, waking every waiter, until reset.
// Timed waits run on the current clock, so under a FakeClock they never block.
//   ManualEvent stop;
//   worker:  while (stop.WaitFor(pause) == WaitResult::TimedOut) { ...shot... }
//   owner:   stop.Set();  worker.join();
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::clock {

enum class EventState { Reset, Set };
enum class WaitResult { Set, TimedOut };

class ManualEvent {
public:
    explicit ManualEvent(EventState initial = EventState::Reset);
    ManualEvent(const ManualEvent&) = delete;
    ManualEvent& operator=(const ManualEvent&) = delete;

    void Set();
    void Reset();
    [[nodiscard]] bool IsSet() const;
    [[nodiscard]] WaitResult WaitFor(std::uint32_t ms);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;  // guarded by mutex_
};

}  // namespace platform::clock
