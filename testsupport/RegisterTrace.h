// Installs a recording bus and a fake clock for a test, and answers the register writes
// and waits made since the last look, in order, as "P+7:=1", "A+6:=98" and "wait 20".
//   RegisterTrace trace(800, 576);
//   rec.SetBaseAddress(800);
//   EXPECT_EQ(trace.Take(), (Steps{"P+18:=0", "P+12:=86", ...}));
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace testsupport {

using Steps = std::vector<std::string>;

class RegisterTrace {
public:
    RegisterTrace(std::uint16_t pulserBase, std::uint16_t adcBase);
    ~RegisterTrace();
    RegisterTrace(const RegisterTrace&) = delete;
    RegisterTrace& operator=(const RegisterTrace&) = delete;

    // The writes and waits since the last Take, then forgets them.
    Steps Take();

    platform::portio::RecordingBus& Bus() { return *bus_; }

private:
    std::string Name(std::uint16_t port) const;

    std::uint16_t pulserBase_;
    std::uint16_t adcBase_;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::portio::ScopedPortBus busScope_{bus_};
    platform::clock::ScopedClock clockScope_{clock_};
    std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::uint32_t>> waits_;  // guarded by mutex_: (writes before it, ms)
};

}  // namespace testsupport
