#include "platform/clock/ManualEvent.h"

#include "platform/clock/Clock.h"

namespace platform::clock {

ManualEvent::ManualEvent(EventState initial) : set_(initial == EventState::Set) {}

void ManualEvent::Set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    // Notified under the lock: a woken waiter may destroy the event at once.
    changed_.notify_all();
}

void ManualEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool ManualEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

WaitResult ManualEvent::WaitFor(std::uint32_t ms) {
    const auto clock = CurrentClock();
    std::unique_lock lock(mutex_);
    const bool set = clock->WaitUntil(changed_, lock, ms, [this] { return set_; });
    return set ? WaitResult::Set : WaitResult::TimedOut;
}

}  // namespace platform::clock
