// One shot on the digitizer: arm the shot counter, fire, and wait for the board to
// finish. The wait gives up after a bounded time and on a stop request, so a board
// that never completes cannot hold the worker (and its lock) for ever.
//   ShotSequence shot(regs);
//   if (shot.Fire(endIndex, rateCode, stopToken) == ShotOutcome::Completed) read...
#pragma once

#include <cstdint>
#include <stop_token>

#include "controls/ascan/engine/RegisterTable.h"

namespace controls::ascan {

enum class ShotOutcome { Completed, GaveUp, Stopped };
// A master board starts the shot for every board; a slave waits for the master's trigger.
enum class FiringRole { Master, Slave };

class ShotSequence {
public:
    // A shot takes a few milliseconds even in the longest window at the slowest rate.
    static constexpr std::uint32_t kStatusTimeoutMs = 100;

    explicit ShotSequence(const RegisterTable& regs, FiringRole role = FiringRole::Master)
        : regs_(regs), armBits_(role == FiringRole::Master ? 4 : 0) {}

    // The rate flag is raised around the shot whenever the rate code is not 0, and
    // lowered again also when the wait fails.
    [[nodiscard]] ShotOutcome Fire(std::int32_t endIndex, std::uint8_t rateCode, std::stop_token stop) const;

private:
    void Arm(std::int32_t endIndex) const;
    [[nodiscard]] ShotOutcome WaitForEnd(std::stop_token stop) const;

    RegisterTable regs_;
    std::uint8_t armBits_;  // 4 for a master, 0 for a slave
};

}  // namespace controls::ascan
