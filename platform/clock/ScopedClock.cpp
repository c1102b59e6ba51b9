/*
 * Saves the current clock, installs the given one (nullptr meaning the system clock), and
 * reinstalls the saved one on destruction.
 */
#include "platform/clock/ScopedClock.h"

#include <utility>

namespace platform::clock {

ScopedClock::ScopedClock(std::shared_ptr<Clock> clock) : previous_(CurrentClock()) { SetClock(std::move(clock)); }

ScopedClock::~ScopedClock() { SetClock(std::move(previous_)); }

}  // namespace platform::clock
