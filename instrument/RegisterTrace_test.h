// Test helper: installs a recording bus and a fake clock, and answers the register writes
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

namespace instrument {

using Steps = std::vector<std::string>;

class RegisterTrace {
public:
    RegisterTrace(std::uint16_t pulserBase, std::uint16_t adcBase)
        : pulserBase_(pulserBase), adcBase_(adcBase) {
        clock_->SetWaitHook([this](const platform::clock::ClockWait& wait) {
            const std::size_t writes = bus_->Writes().size();
            std::lock_guard lock(mutex_);
            waits_.emplace_back(writes, wait.ms);
        });
    }
    ~RegisterTrace() { clock_->SetWaitHook({}); }
    RegisterTrace(const RegisterTrace&) = delete;
    RegisterTrace& operator=(const RegisterTrace&) = delete;

    // The writes and waits since the last Take, then forgets them.
    Steps Take() {
        const auto writes = bus_->Writes();
        std::vector<std::pair<std::size_t, std::uint32_t>> waits;
        {
            std::lock_guard lock(mutex_);
            waits.swap(waits_);
        }
        Steps steps;
        std::size_t nextWait = 0;
        for (std::size_t i = 0; i <= writes.size(); ++i) {
            for (; nextWait < waits.size() && waits[nextWait].first == i; ++nextWait) {
                steps.push_back("wait " + std::to_string(waits[nextWait].second));
            }
            if (i < writes.size()) steps.push_back(Name(writes[i].port) + ":=" + std::to_string(writes[i].value));
        }
        bus_->ClearLog();
        clock_->ClearWaits();
        return steps;
    }

    platform::portio::RecordingBus& Bus() { return *bus_; }

private:
    std::string Name(std::uint16_t port) const {
        if (port >= pulserBase_ && port < pulserBase_ + 32) return "P+" + std::to_string(port - pulserBase_);
        if (port >= adcBase_ && port < adcBase_ + 32) return "A+" + std::to_string(port - adcBase_);
        return std::to_string(port);
    }

    std::uint16_t pulserBase_;
    std::uint16_t adcBase_;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::portio::ScopedPortBus busScope_{bus_};
    platform::clock::ScopedClock clockScope_{clock_};
    std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::uint32_t>> waits_;  // guarded by mutex_: (writes before it, ms)
};

}  // namespace instrument
