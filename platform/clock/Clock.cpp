/*
 * Holds the one process-wide clock behind a mutex, starting as a SystemClock; SetClock swaps it
 * and CurrentClock returns a shared_ptr copy, so a caller's clock stays alive even if another is
 * installed meanwhile.
 */
#include "platform/clock/Clock.h"

#include <utility>

#include "platform/clock/SystemClock.h"

namespace platform::clock {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();  // guarded by mutex
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

}  // namespace

void SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    Installed& installed = TheInstalled();
    // Declared before the lock so it is destroyed after the mutex is unlocked, and the replaced
    // clock's destructor never runs under the lock.
    std::shared_ptr<Clock> previous;
    std::lock_guard lock(installed.mutex);
    previous = std::exchange(installed.clock, std::move(clock));
}

std::shared_ptr<Clock> CurrentClock() {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    return installed.clock;
}

}  // namespace platform::clock
