/*
 * Fires one digitizer shot and waits for it to end. Fire sets the rate flag at the chosen point,
 * Arm writes the start count over three address ports, and a bit-0 pulse on p0 fires. WaitForEnd
 * then polls p0 through StatusPoll until the status shows done, a stop is requested or the timeout
 * passes. PauseAfterShot gives the wait that keeps shots on a 40 ms period.
 */
#include "controls/ascan/engine/ShotSequence.h"

#include "platform/base/Rounding.h"
#include "platform/clock/Clock.h"
#include "platform/portio/PortIO.h"

namespace controls::ascan {
namespace {

using platform::portio::Inport;
using platform::portio::Outp;

constexpr std::uint32_t kCounterTop = 0x80000;
constexpr double kShotPeriodMs = 40.0;
constexpr std::uint32_t kLongShotPauseMs = 10;

// Polls p0 until `done` holds for its value, watching the stop request and the time limit.
class StatusPoll {
public:
    StatusPoll(std::uint16_t port, std::stop_token stop)
        : port_(port), stop_(std::move(stop)), clock_(platform::clock::CurrentClock()) {
        const std::int64_t frequency = clock_->PerformanceFrequency();
        // The deadline is in counter ticks: ticks per ms times the timeout, counted from
        // construction.
        deadline_ = clock_->PerformanceCounter() + frequency / 1000 * ShotSequence::kStatusTimeoutMs;
    }

    template <typename Done>
    [[nodiscard]] ShotOutcome Until(Done done) {
        // A busy loop with no sleep. A finished status is checked before the stop request, so a
        // shot that ended still reports Completed.
        for (;;) {
            if (done(Inport(port_))) return ShotOutcome::Completed;
            if (stop_.stop_requested()) return ShotOutcome::Stopped;
            if (clock_->PerformanceCounter() >= deadline_) return ShotOutcome::GaveUp;
        }
    }

private:
    std::uint16_t port_;
    std::stop_token stop_;
    std::shared_ptr<platform::clock::Clock> clock_;
    std::int64_t deadline_ = 0;
};

}  // namespace

ShotOutcome ShotSequence::Fire(std::int32_t endIndex, RateFlag flag, std::stop_token stop) const {
    // AroundShot raises p6 before arming and AroundFire after it. The flag is lowered after the
    // wait whether the shot completed, stopped or gave up, unless it was Untouched.
    if (flag == RateFlag::AroundShot) Outp(regs_.p6, 1);
    Arm(endIndex);
    if (flag == RateFlag::AroundFire) Outp(regs_.p6, 1);
    Outp(regs_.p0, armBits_ | 1);  // fire
    Outp(regs_.p0, armBits_);
    const ShotOutcome outcome = WaitForEnd(std::move(stop));
    if (flag != RateFlag::Untouched) Outp(regs_.p6, 0);
    return outcome;
}

void ShotSequence::Arm(std::int32_t endIndex) const {
    // The start count is the counter top minus the end index. For example, 400 gives 0x7FE70,
    // written as bytes 0x70, 0xFE and 0x07.
    const std::uint32_t s = kCounterTop - static_cast<std::uint32_t>(endIndex);
    Outp(regs_.p0, armBits_ | 2);
    Outp(regs_.p0, armBits_);
    Outp(regs_.addressLow, s & 0xFF);
    Outp(regs_.p4, (s >> 8) & 0xFF);
    Outp(regs_.p5, (s >> 16) & 0xFF);
}

// Status 0: the board has not started; wait for bit 1, then for bit 0 to clear.
// Status 3: it is sampling; wait for "done" (bit 1 set, bit 0 clear). 1 or 2: done.
ShotOutcome ShotSequence::WaitForEnd(std::stop_token stop) const {
    StatusPoll poll(regs_.p0, std::move(stop));
    // The status is read once to choose the wait. Codes 1 and 2 return at once.
    const int status = Inport(regs_.p0) & 3;
    if (status == 0) {
        const ShotOutcome started = poll.Until([](std::uint16_t v) { return (v & 2) != 0; });
        if (started != ShotOutcome::Completed) return started;
        // Both waits use the same poll and deadline, so the whole wait is bounded by one timeout.
        return poll.Until([](std::uint16_t v) { return (v & 1) == 0; });
    }
    if (status == 3) return poll.Until([](std::uint16_t v) { return (v & 3) == 2; });
    return ShotOutcome::Completed;
}

std::uint32_t PauseAfterShot(double elapsedMs, PauseRounding rounding) {
    // Elapsed 12.7 ms leaves 27.3: Truncate gives 27, and rounding gives 27. At exactly 40 ms,
    // Truncate already gives the 10 ms pause, while rounding gives 0.
    const double rest = kShotPeriodMs - elapsedMs;
    if (rounding == PauseRounding::Truncate)
        return elapsedMs < kShotPeriodMs ? static_cast<std::uint32_t>(rest) : kLongShotPauseMs;
    return elapsedMs <= kShotPeriodMs ? static_cast<std::uint32_t>(platform::RoundHalfAway(rest)) : kLongShotPauseMs;
}

}  // namespace controls::ascan
