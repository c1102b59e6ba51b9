// Installs a clock for the life of a scope and then puts the previous one back.
//   auto clock = std::make_shared<FakeClock>();
//   ScopedClock scope(clock);
#pragma once

#include <memory>

#include "platform/clock/Clock.h"

namespace platform::clock {

class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<Clock> previous_;
};

}  // namespace platform::clock
