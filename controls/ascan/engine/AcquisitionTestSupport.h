// Test helpers for the acquisition: the throw-away registry store and a gate that
// parks the worker after a given number of shot passes under the fake clock.
//   PassGate gate(clock);  acq.StartOperation();  gate.WaitForPasses(1);  ...inspect...
#pragma once

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/clock/FakeClock.h"
#include "testsupport/TempRegistry.h"

namespace controls::ascan::testing_support {

using ScopedTempRegistry = ::testsupport::TempRegistry;

// Every pause of the worker is a timed wait on the fake clock; the gate counts them
// and holds the worker in the pause once `allowed` passes are done. Destroying the
// gate opens it, so a failed assertion cannot leave the worker parked.
class PassGate {
public:
    explicit PassGate(std::shared_ptr<platform::clock::FakeClock> clock, int allowed = 1)
        : clock_(std::move(clock)), state_(std::make_shared<State>()) {
        state_->allowed = allowed;
        clock_->SetWaitHook([state = state_](const platform::clock::ClockWait&) {
            std::unique_lock lock(state->mutex);
            ++state->passes;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open || state->passes < state->allowed; });
        });
    }
    ~PassGate() {
        Open();
        clock_->SetWaitHook(nullptr);
    }
    PassGate(const PassGate&) = delete;
    PassGate& operator=(const PassGate&) = delete;

    void WaitForPasses(int n) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->passes >= n; });
    }
    void Allow(int n) {
        std::lock_guard lock(state_->mutex);
        state_->allowed = n;
        state_->changed.notify_all();
    }
    // Lets the worker run freely, as a stop needs.
    void Open() {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int passes = 0;   // guarded by mutex
        int allowed = 1;  // guarded by mutex
        bool open = false;  // guarded by mutex
    };
    std::shared_ptr<platform::clock::FakeClock> clock_;
    std::shared_ptr<State> state_;
};

}  // namespace controls::ascan::testing_support
