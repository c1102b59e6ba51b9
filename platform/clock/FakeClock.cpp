#include "platform/clock/FakeClock.h"

#include <ostream>
#include <thread>
#include <utility>

namespace platform::clock {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

}  // namespace

std::ostream& operator<<(std::ostream& out, const ClockWait& wait) {
    return out << '{' << wait.ms << " ms" << (wait.kind == WaitKind::Event ? ", event" : "") << '}';
}

FakeClock::FakeClock(std::uint32_t startTick) : now_ns_(std::int64_t{startTick} * kNsPerMs) {}

void FakeClock::Advance(std::chrono::nanoseconds by) {
    std::lock_guard lock(mutex_);
    now_ns_ += by.count();
}

std::vector<ClockWait> FakeClock::Waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

void FakeClock::ClearWaits() {
    std::lock_guard lock(mutex_);
    waits_.clear();
}

void FakeClock::SetWaitHook(WaitHook hook) {
    auto shared = hook ? std::make_shared<const WaitHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(mutex_);
    hook_ = std::move(shared);
}

std::uint32_t FakeClock::TickCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::uint32_t>(now_ns_ / kNsPerMs);
}

std::int64_t FakeClock::PerformanceCounter() {
    std::lock_guard lock(mutex_);
    return now_ns_;
}

std::int64_t FakeClock::PerformanceFrequency() { return 1'000'000'000; }

void FakeClock::SleepMs(std::uint32_t ms) { Pass({ms, WaitKind::Sleep}); }

bool FakeClock::WaitUntil(std::condition_variable&, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                          const std::function<bool()>& ready) {
    if (ready()) return true;
    // Let go of the caller's lock as a real wait would, so the hook and other
    // threads can set the event meanwhile.
    lock.unlock();
    Pass({ms, WaitKind::Event});
    lock.lock();
    return ready();
}

void FakeClock::Pass(ClockWait wait) {
    std::shared_ptr<const WaitHook> hook;
    {
        std::lock_guard lock(mutex_);
        now_ns_ += std::int64_t{wait.ms} * kNsPerMs;
        waits_.push_back(wait);
        hook = hook_;
    }
    if (hook) (*hook)(wait);
    // Not a sleep: lets other threads run when a worker loops on fake waits.
    std::this_thread::yield();
}

}  // namespace platform::clock
