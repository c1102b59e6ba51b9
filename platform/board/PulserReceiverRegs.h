// The register file of one pulser-receiver board (ports P+0..P+18): the bytes the
// system writes, the relay latches they set, and the analog settings they mean.
//   PulserReceiverRegs regs;  regs.Write(12, 86);  regs.Write(13, 133);
//   double gain = regs.Decode().gainDb;  // 30
#pragma once

#include <array>
#include <cstdint>

namespace platform::board {

enum class PulserMode : std::uint8_t { Single, Dual };
enum class PulseShape : std::uint8_t { Spike, Square };
enum class GainRange : std::uint8_t { Low, High };  // High above 60 dB

// The analog settings behind the registers. A filter of 0 MHz is not in the path.
struct FrontEnd {
    double gainDb = 0.0;
    GainRange gainRange = GainRange::Low;
    double bandPassMHz = 0.0;  // 0: broadband
    double lowPassMHz = 0.0;
    double highPassMHz = 0.0;
    double dampingOhm = 1000.0;
    int tuningCode = 0;
    PulseShape pulse = PulseShape::Spike;
    double spikeEnergyUj = 0.0;  // Spike only
    double pulseWidthNs = 0.0;   // Square only
    int firingLevelCode = 0;     // 0: the pulser does not fire
    PulserMode mode = PulserMode::Single;
};

class PulserReceiverRegs {
public:
    static constexpr int kPortCount = 19;
    static constexpr std::uint8_t kPresence = 0xAF;  // what P+11 reads

    // Starts as the instrument library leaves the board after start-up (30 dB,
    // broadband, 1000 ohm, 250 uJ spike, firing level 14), so a host that drives
    // only the digitizer still sees echoes.
    PulserReceiverRegs();

    void Write(int offset, std::uint8_t value);
    // P+11 answers the presence value, P+15 the status (bit 7: overload, never
    // set here); the write-only latches float high like an empty bus.
    std::uint8_t Read(int offset) const;

    std::uint8_t Register(int offset) const { return written_.at(offset); }
    FrontEnd Decode() const;

    // The gain both gain registers agree on, in dB.
    static double DecodeGainDb(std::uint8_t reg1, std::uint8_t reg2, GainRange range);

private:
    std::array<std::uint8_t, kPortCount> written_{};
    std::uint8_t dampingRelays_ = 0;  // set through P+0, cleared through P+1
    std::uint8_t tuningRelays_ = 0;   // set through P+2, cleared through P+3
    PulserMode mode_ = PulserMode::Single;
};

}  // namespace platform::board
