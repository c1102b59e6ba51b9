#include "platform/board/PulserReceiverRegs.h"

#include <algorithm>

#include "platform/base/Rounding.h"

namespace platform::board {
namespace {

enum Port : int {
    kDampingSet = 0,
    kDampingClear = 1,
    kTuningSet = 2,
    kTuningClear = 3,
    kFiringLevel = 4,
    kPulseWidth = 6,
    kGainRangeAndMode = 7,
    kBandPass = 8,
    kLowPass = 9,
    kHighPass = 10,
    kPresencePort = 11,
    kGain1 = 12,
    kGain2 = 13,
    kStatus = 15,
};

constexpr std::uint8_t kHighRangeBit = 0x08;

// Each damping relay puts one resistor in parallel with the 1000 ohm of the board.
constexpr double kDampingBaseOhm = 1000.0;
constexpr std::array<double, 6> kDampingRelayOhm = {0.0, 47.0, 100.0, 220.0, 470.0, 1000.0};

constexpr std::array<double, 6> kBandPassMHz = {0.5, 1.0, 2.0, 4.0, 10.0, 15.0};
constexpr std::array<double, 7> kLowPassMHz = {0.65, 1.3, 2.6, 5.2, 13.0, 19.5, 35.0};
constexpr std::array<double, 6> kHighPassMHz = {0.35, 0.7, 1.4, 2.8, 7.0, 10.5};

// Codes 108 and up are spikes; the four the library writes and their energies.
struct Spike {
    std::uint8_t code;
    double energyUj;
};
constexpr std::array<Spike, 4> kSpikes = {{{117, 40.0}, {114, 90.0}, {112, 160.0}, {108, 250.0}}};
constexpr std::uint8_t kLastSquareCode = 107;

// Index of the option whose code is 2^(top - option), or -1.
int OptionOfSingleBit(std::uint8_t code, int top) {
    for (int option = 0; option <= top; ++option) {
        if (code == (1u << (top - option))) return option;
    }
    return -1;
}

double DampingOhm(std::uint8_t relays) {
    double conductance = 1.0 / kDampingBaseOhm;
    for (std::size_t bit = 1; bit < kDampingRelayOhm.size(); ++bit) {
        if (relays & (1u << bit)) conductance += 1.0 / kDampingRelayOhm[bit];
    }
    return 1.0 / conductance;
}

// The interval of gains, in dB, that the library rounds to this register value.
struct Interval {
    double lo;
    double hi;
};

Interval GainInterval(std::uint8_t reg, double zero, double countsPerDb, double offsetDb) {
    const double centre = (reg - zero) / countsPerDb + offsetDb;
    const double half = 0.5 / countsPerDb;
    return {centre - half, centre + half};
}

}  // namespace

PulserReceiverRegs::PulserReceiverRegs() {
    written_.fill(0);
    written_[kFiringLevel] = 115;
    written_[kPulseWidth] = 108;
    written_[kGain1] = 86;
    written_[kGain2] = 133;
    written_[kLowPass] = 1;
    written_[kHighPass] = 32;
}

void PulserReceiverRegs::Write(int offset, std::uint8_t value) {
    written_[offset] = value;
    switch (offset) {
    case kDampingSet: dampingRelays_ |= value; break;
    case kDampingClear: dampingRelays_ &= static_cast<std::uint8_t>(~value); break;
    case kTuningSet: tuningRelays_ |= value; break;
    case kTuningClear: tuningRelays_ &= static_cast<std::uint8_t>(~value); break;
    case kGainRangeAndMode:
        // The mode relay latches on its strobe bit and holds when the strobe ends.
        if (value & 0x02) {
            mode_ = PulserMode::Dual;
        } else if (value & 0x01) {
            mode_ = PulserMode::Single;
        }
        break;
    default: break;
    }
}

std::uint8_t PulserReceiverRegs::Read(int offset) const {
    if (offset == kPresencePort) return kPresence;
    if (offset == kStatus) return 0x00;
    return 0xFF;
}

double PulserReceiverRegs::DecodeGainDb(std::uint8_t reg1, std::uint8_t reg2, GainRange range) {
    // The library writes R1 = N(G / 2.4 * 2.5 + 55), R2 = N(G / 1.71 * 5 + 45) up to
    // 60 dB and R1 = N((G - 40) * 1.25 + 55), R2 = N((G - 40) * 2.5 + 45) above.
    const bool high = range == GainRange::High;
    const Interval a = high ? GainInterval(reg1, 55.0, 1.25, 40.0) : GainInterval(reg1, 55.0, 2.5 / 2.4, 0.0);
    const Interval b = high ? GainInterval(reg2, 45.0, 2.5, 40.0) : GainInterval(reg2, 45.0, 5.0 / 1.71, 0.0);
    constexpr double kSlack = 1e-9;  // the rounding of halves puts some gains on an edge
    const double lo = std::max(a.lo, b.lo);
    const double hi = std::min(a.hi, b.hi);
    if (lo > hi + kSlack) return (b.lo + b.hi) / 2.0;  // registers disagree: trust the finer one
    // The library steps gain by 0.5 dB; prefer the step both registers point at.
    const double mid = (lo + hi) / 2.0;
    const double step = RoundHalfEven(mid * 2.0) / 2.0;
    if (step >= lo - kSlack && step <= hi + kSlack) return step;
    return mid;
}

FrontEnd PulserReceiverRegs::Decode() const {
    FrontEnd fe;
    fe.gainRange = (written_[kGainRangeAndMode] & kHighRangeBit) ? GainRange::High : GainRange::Low;
    fe.gainDb = DecodeGainDb(written_[kGain1], written_[kGain2], fe.gainRange);

    const std::uint8_t bandPass = written_[kBandPass];
    if (bandPass != 0) {
        const int option = OptionOfSingleBit(static_cast<std::uint8_t>(bandPass - 1), 7);
        if (option >= 1 && option <= 6) fe.bandPassMHz = kBandPassMHz[option - 1];
    }
    if (const int option = OptionOfSingleBit(written_[kLowPass], 6); option >= 0) {
        fe.lowPassMHz = kLowPassMHz[option];
    }
    if (const int option = OptionOfSingleBit(written_[kHighPass], 5); option >= 0) {
        fe.highPassMHz = kHighPassMHz[option];
    }

    fe.dampingOhm = DampingOhm(dampingRelays_);
    fe.tuningCode = tuningRelays_;

    const std::uint8_t width = written_[kPulseWidth];
    if (width <= kLastSquareCode) {
        fe.pulse = PulseShape::Square;
        fe.pulseWidthNs = 65.0 + 5.0 * (kLastSquareCode - width);
    } else {
        fe.pulse = PulseShape::Spike;
        fe.spikeEnergyUj = kSpikes.back().energyUj;
        for (const Spike& spike : kSpikes) {
            if (width >= spike.code) {
                fe.spikeEnergyUj = spike.energyUj;
                break;
            }
        }
    }
    fe.firingLevelCode = written_[kFiringLevel];
    fe.mode = mode_;
    return fe;
}

}  // namespace platform::board
