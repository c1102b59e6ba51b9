// One shot on the digitizer: arm the shot counter, fire, and wait for the board to
// finish. The wait gives up after a bounded time and on a stop request, so a board
// that never completes cannot hold the worker (and its lock) for ever.
//   ShotSequence shot(regs);
//   if (shot.Fire(endIndex, RateFlag::AroundFire, stopToken) == ShotOutcome::Completed) read...
#pragma once

#include <cstdint>
#include <stop_token>

#include "controls/ascan/engine/RegisterTable.h"

namespace controls::ascan {

enum class ShotOutcome { Completed, GaveUp, Stopped };
// A master board starts the shot for every board; a slave waits for the master's trigger.
enum class FiringRole { Master, Slave };
// When the rate flag (p6, the decimation enable) is written around one shot. The board
// takes its sampling rate from the flag, so where the flag is raised decides which
// samples come at the slow rate; it is lowered after the wait, also when the wait fails.
enum class RateFlag {
    Untouched,       // never written (a shot at the full rate)
    AroundFire,      // 1 once the counter is loaded, just before the fire
    AroundShot,      // 1 before the arm, so the whole shot runs at the set rate
    ClearAfterWait,  // only the 0 after the wait: a full-rate shot that clears the flag
};

// How the pause before the next shot turns the rest of the period into whole milliseconds.
enum class PauseRounding { Truncate, HalfAway };

// The pause after a shot that took `elapsedMs`: the rest of the 40 ms period, or 10 ms
// once the shot has used it up (Truncate: from 40 ms on; HalfAway: beyond 40 ms).
std::uint32_t PauseAfterShot(double elapsedMs, PauseRounding rounding);

class ShotSequence {
public:
    // A shot takes a few milliseconds even in the longest window at the slowest rate.
    static constexpr std::uint32_t kStatusTimeoutMs = 100;

    explicit ShotSequence(const RegisterTable& regs, FiringRole role = FiringRole::Master)
        : regs_(regs), armBits_(role == FiringRole::Master ? 4 : 0) {}

    [[nodiscard]] ShotOutcome Fire(std::int32_t endIndex, RateFlag flag, std::stop_token stop) const;
    // The single control's flag: raised before the fire whenever the rate is below the full one.
    static constexpr RateFlag FlagForRateCode(std::uint8_t rateCode) {
        return rateCode != 0 ? RateFlag::AroundFire : RateFlag::Untouched;
    }

private:
    void Arm(std::int32_t endIndex) const;
    [[nodiscard]] ShotOutcome WaitForEnd(std::stop_token stop) const;

    RegisterTable regs_;
    std::uint8_t armBits_;  // 4 for a master, 0 for a slave
};

}  // namespace controls::ascan
