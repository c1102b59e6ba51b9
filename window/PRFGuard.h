// The pulser overload guard of the instrument windows: on a tick it reads the overload
// bit of the watched boards and, on an overload, lowers the PRF of the channel that
// sets the firing rate, then holds off for four ticks.
//   PRFGuard guard;
//   guard.Tick({channel1.get(), channel2.get()}, channel1.get());   // every 100 ms
#pragma once

#include <cstdint>
#include <initializer_list>

namespace instrument {
class VOXTRA;
}

namespace window {

class PRFGuard {
public:
    static constexpr int kStatusOffset = 15;
    static constexpr std::uint16_t kOverloadBit = 0x80;
    static constexpr float kStep = 50;
    static constexpr float kFloor = 100;

    // Reads the watched channels' status registers in order up to the first overload,
    // and then lowers `rate`'s PRF by 50 Hz while it is above 100 Hz. With both channels
    // shown, channel 2's board fires as the slave of channel 1's, so channel 1's PRF is
    // the rate both boards fire at, whichever reports the overload. Empty entries are
    // passed over. Nothing is read while the hold-off runs.
    void Tick(std::initializer_list<instrument::VOXTRA*> watched, instrument::VOXTRA* rate);
    void Reset() noexcept { hold_ = 0; }
    std::int16_t Hold() const noexcept { return hold_; }

    static bool Overloaded(instrument::VOXTRA& channel);

private:
    std::int16_t hold_ = 0;
};

}  // namespace window
